// The program started with hostile things where its small files belong: the
// pointer settings, the language setting, the LED/DPI word file and skin
// images. Start-up finishes with the defaults and the screenshot is taken;
// before, a link to /dev/zero as pointer.ini blocked start-up while memory
// grew without end.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>

#include "hostile_files.h"
#include "support/child_process.h"
#include "test_support.h"

namespace platform::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Far over every cap: a file read whole would show in time and memory.
constexpr std::uintmax_t kHugeFile = 300u << 20;

class StartupFilesTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(StartupFilesTest, ScreenshotFinishesWithTheDefaults) {
    const TempFolder home;
    const std::string program = home / "program";
    fs::create_directories(program + "/res");
    fs::copy_file(VORTELIN_PROGRAM, program + "/vortelin");
    fs::copy(VORTELIN_SKIN_DIR, program + "/res/Skin", fs::copy_options::recursive);
    const std::string config = home / "config/vortelin";
    fs::create_directories(config);
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    fs::create_directories(home / "bus");

    for (const std::string& path :
         {config + "/pointer.ini", config + "/language", config + "/DriverTempCPIAndLedData.bin",
          program + "/res/Skin/progress.gif", program + "/res/Skin/Image/Quoll/tab_normal.png"})
        ASSERT_TRUE(MakeHostileFile(GetParam(), path, kHugeFile)) << path;

    const std::string png = home / "shot.png";
    vortelin::test::ChildProcess run(
        program + "/vortelin", {"--screenshot", png},
        {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (home / "run"),
         "XDG_DATA_HOME=" + (home / "data"), "XDG_CONFIG_HOME=" + (home / "config"), "LC_ALL=C.UTF-8",
         "TMPDIR=" + home.path(), "VORTELIN_VHID_DIR=" + (home / "bus")});
    run.close_stdin();
    // A start-up that blocks is killed when this passes, and shows as killed.
    EXPECT_EQ(run.wait(60s), 0) << run.err();
    EXPECT_TRUE(fs::exists(png));
}

INSTANTIATE_TEST_SUITE_P(HostileFiles, StartupFilesTest, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) {
                             std::string name = NameOf(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace platform::test
