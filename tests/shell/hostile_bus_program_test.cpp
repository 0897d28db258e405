// The program with peers on the virtual bus that stay silent or answer
// garbage, beside a mouse or alone: its screenshot run finishes, whatever it
// meets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hostile_bus_runs.h"

namespace quoll::test {
namespace {

using HostileBusProgramTest = HostileBusTest;

TEST_P(HostileBusProgramTest, ScreenshotFinishes) {
    const std::string home = home_.path();
    std::filesystem::create_directories(home + "/run");
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    const std::string png = home + "/shot.png";
    const Finished shot =
        run_on_hostile_bus(VORTELIN_PROGRAM, {"--screenshot", png},
                           {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + home + "/run",
                            "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
                            "LC_ALL=C.UTF-8", "TMPDIR=" + home, "VORTELIN_VHID_DIR=" + bus_});
    EXPECT_EQ(shot.exit_code, 0) << shot.err;
    EXPECT_TRUE(std::filesystem::exists(png));
}

INSTANTIATE_TEST_SUITE_P(Buses, HostileBusProgramTest, ::testing::ValuesIn(hostile_bus_cases()),
                         hostile_bus_case_name);

}  // namespace
}  // namespace quoll::test
