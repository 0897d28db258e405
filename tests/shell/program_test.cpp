// The vortelin program as a user starts it: one instance per user, and the
// screenshot mode that tests and documentation use.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QImage>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "support/child_process.h"
#include "support/virtual_quoll.h"

namespace {

using namespace std::chrono_literals;
using vortelin::test::ChildProcess;

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(home_ + "/run");
        std::filesystem::permissions(home_ + "/run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(home_ + "/bus");
    }
    std::vector<std::string> Environment(const std::string& bus) const {
        return {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + home_ + "/run",
                "XDG_DATA_HOME=" + home_ + "/data", "XDG_CONFIG_HOME=" + home_ + "/config",
                "LC_ALL=C.UTF-8", "TMPDIR=" + home_, "VORTELIN_VHID_DIR=" + bus};
    }
    const platform::test::TempFolder homeFolder_;
    const std::string home_ = homeFolder_.path();
};

// True once another process holds the program's single-instance lock.
bool LockIsHeld(const std::string& runtimeFolder) {
    const std::string path =
        runtimeFolder + "/VORTELIN-" + std::to_string(getuid()) + ".lock";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) flock(fd, LOCK_UN);
    close(fd);
    return held;
}

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A second start hands the running program a request to show its window
// (heard: the second says nothing) and leaves; a screenshot run is no window
// of the user's and runs beside the first.
TEST_F(ProgramTest, SecondInstanceAsksTheFirstToShowAndExitsWithZero) {
    ChildProcess first(VORTELIN_PROGRAM, {}, Environment(home_ + "/bus"));
    ASSERT_TRUE(WaitFor([&] { return LockIsHeld(home_ + "/run"); }, 20s));
    const std::string requests = home_ + "/run/VORTELIN-" + std::to_string(getuid()) + ".show";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(requests); }, 20s));
    const auto start = std::chrono::steady_clock::now();
    const vortelin::test::RunResult second =
        vortelin::test::run_program(VORTELIN_PROGRAM, {}, Environment(home_ + "/bus"));
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "") << "the running program did not take the request";

    const std::string png = home_ + "/beside.png";
    const vortelin::test::RunResult shot = vortelin::test::run_program(
        VORTELIN_PROGRAM, {"--screenshot", png}, Environment(home_ + "/bus"));
    EXPECT_EQ(shot.exit_code, 0) << shot.err;
    EXPECT_TRUE(std::filesystem::exists(png));

    // The first one is still there; it ends when told to.
    first.send_signal(SIGTERM);
    EXPECT_EQ(first.wait(10s), 128 + SIGTERM);
}

// The window's pixels: a screenshot with the mouse connected shows the page's
// settings, one without shows the connection card instead; a blank or
// unfinished picture would look the same both times.
TEST_F(ProgramTest, ScreenshotShowsTheWindowAfterTheStartupRead) {
    const std::string connectedPng = home_ + "/connected.png";
    {
        quollctl::test::VirtualQuoll mouse;
        const vortelin::test::RunResult run = vortelin::test::run_program(
            VORTELIN_PROGRAM, {"--screenshot", connectedPng}, Environment(mouse.dir()));
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }
    const std::string absentPng = home_ + "/absent.png";
    const vortelin::test::RunResult run = vortelin::test::run_program(
        VORTELIN_PROGRAM, {"--screenshot", absentPng}, Environment(home_ + "/bus"));
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const QImage connected(QString::fromStdString(connectedPng));
    const QImage absent(QString::fromStdString(absentPng));
    ASSERT_EQ(connected.size(), QSize(1310, 749));
    ASSERT_EQ(absent.size(), QSize(1310, 749));
    std::set<QRgb> colours;
    long differing = 0;
    for (int y = 0; y < connected.height(); ++y) {
        for (int x = 0; x < connected.width(); ++x) {
            colours.insert(connected.pixel(x, y));
            if (connected.pixel(x, y) != absent.pixel(x, y)) ++differing;
        }
    }
    EXPECT_GT(colours.size(), 50u);  // drawn, not a flat fill
    // The page below the caption changed, not a stray pixel or two.
    EXPECT_GT(differing, 10000);
}

// A broken main layout used to leave a frameless window with no way to close
// it, and the screenshot mode never returned.
TEST_F(ProgramTest, ABrokenMainLayoutIsReportedAndTheProgramFails) {
    const std::string folder = home_ + "/program";
    std::filesystem::create_directories(folder + "/res/Skin/XML");
    std::filesystem::copy_file(VORTELIN_PROGRAM, folder + "/vortelin");
    std::ofstream(folder + "/res/Skin/XML/main_frame.xml") << "<Window size=\"10,10\">\n<VerticalLayout>\n";
    ChildProcess program(folder + "/vortelin", {"--screenshot", home_ + "/shot.png"},
                         Environment(home_ + "/bus"));
    EXPECT_EQ(program.wait(20s), 1);
    EXPECT_NE(program.err().find("main_frame.xml:3:"), std::string::npos) << program.err();
    EXPECT_FALSE(std::filesystem::exists(home_ + "/shot.png"));
}

// Language files given on the command line are read within bounds too.
TEST_F(ProgramTest, ALanguageFileThatIsNoRegularFileIsReported) {
    quollctl::test::VirtualQuoll mouse;
    const vortelin::test::RunResult run = vortelin::test::run_program(
        VORTELIN_PROGRAM, {"--screenshot", home_ + "/shot.png", "--lang", "/dev/zero"},
        Environment(mouse.dir()));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("/dev/zero: not a regular file"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(home_ + "/shot.png"));
}

TEST_F(ProgramTest, ScreenshotToAnUnwritablePlaceFails) {
    const vortelin::test::RunResult run = vortelin::test::run_program(
        VORTELIN_PROGRAM, {"--screenshot", home_ + "/missing/folder/shot.png"},
        Environment(home_ + "/bus"));
    EXPECT_EQ(run.exit_code, 1);
}

}  // namespace
