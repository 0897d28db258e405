// The vortelin program as a user starts it: one instance per user, and the
// screenshot mode that tests and documentation use.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/child_process.h"
#include "support/virtual_quoll.h"

namespace {

using namespace std::chrono_literals;
using quollctl::test::ChildProcess;

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = quollctl::test::temp_folder();
        std::filesystem::create_directories(home_ + "/run");
        std::filesystem::permissions(home_ + "/run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(home_ + "/bus");
    }
    std::vector<std::string> Environment(const std::string& bus) const {
        return {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + home_ + "/run",
                "XDG_DATA_HOME=" + home_ + "/data", "TMPDIR=" + home_, "VORTELIN_VHID_DIR=" + bus};
    }
    std::string home_;
};

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto be = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
    return {be(16), be(20)};
}

TEST_F(ProgramTest, SecondInstanceExitsAtOnceWithZero) {
    ChildProcess first(VORTELIN_PROGRAM, {}, Environment(home_ + "/bus"));
    // The first instance holds its lock once its window is up.
    std::this_thread::sleep_for(1500ms);
    const auto start = std::chrono::steady_clock::now();
    const quollctl::test::RunResult second =
        quollctl::test::run_program(VORTELIN_PROGRAM, {}, Environment(home_ + "/bus"));
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(second.out, "");

    // The first one is still there; it ends when told to.
    first.send_signal(SIGTERM);
    EXPECT_EQ(first.wait(10s), 128 + SIGTERM);
}

TEST_F(ProgramTest, ScreenshotShowsTheWindowAfterTheStartupRead) {
    quollctl::test::VirtualQuoll mouse;
    const std::string png = home_ + "/shot.png";
    const quollctl::test::RunResult run = quollctl::test::run_program(
        VORTELIN_PROGRAM, {"--screenshot", png}, Environment(mouse.dir()));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(PngSize(png), (std::pair<std::uint32_t, std::uint32_t>{1310, 749}));
}

TEST_F(ProgramTest, ScreenshotToAnUnwritablePlaceFails) {
    const quollctl::test::RunResult run = quollctl::test::run_program(
        VORTELIN_PROGRAM, {"--screenshot", home_ + "/missing/folder/shot.png"},
        Environment(home_ + "/bus"));
    EXPECT_EQ(run.exit_code, 1);
}

}  // namespace
