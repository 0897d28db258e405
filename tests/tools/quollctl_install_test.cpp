// `cmake --install` lays out a program that runs from where it was put.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "config_image_file.h"
#include "support/virtual_quoll.h"
#include "test_support.h"

namespace quollctl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Only `cmake --install` output is checked, in a fresh temporary prefix, so nothing from the build
// folder is within reach of the installed program.
TEST(QuollctlInstall, InstalledTreeRunsAndHoldsItsFiles) {
    const platform::test::TempFolder folder;
    const std::string& prefix = folder.path();
    // A nonzero exit prints both captured streams, so a failed install shows its own output.
    const RunResult install =
        run_program(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.exit_code, 0) << install.out << install.err;

    // The program, its libraries and its data sit together in this one folder, which is where the
    // version and show runs below must find them.
    const std::string program_dir = prefix + "/lib/vortelin";
    for (const char* file :
         {"quollctl", "libHalvaneIT_Quoll.so", "libHalvaneIT_Plenn.so", "DefaultData_1.bin"}) {
        EXPECT_TRUE(std::filesystem::exists(program_dir + "/" + file)) << file;
    }
    // The default configuration files are images the library would accept.
    for (int n = 1; n <= 3; ++n) {
        // The images are numbered 1 to 3, for example "RHMZQuollBData_Cfg2.bin".
        const std::string path = program_dir + "/RHMZQuollBData_Cfg" + std::to_string(n) + ".bin";
        std::string error;
        const auto image = read_image_file(path, error);
        // A failed read leaves the image empty and the reason in error; ASSERT stops the test at
        // the first unreadable file.
        ASSERT_TRUE(image) << error;
        // The image must have no block that first_bad_block flags.
        EXPECT_FALSE(first_bad_block(*image, true)) << path;
    }
    // The Corvix families' libraries and default files, at their sizes.
    for (const auto& [file, size] : std::initializer_list<std::pair<const char*, uintmax_t>>{
             {"RHMZCorvixData_Cfg1.bin", 2048},
             {"RHMZCorvixData_Cfg3.bin", 2048},
             {"Driver_RHMZCorvixData_Cfg1.bin", 40960},
             {"Driver_RHMZCorvixData_Cfg3.bin", 40960}}) {
        std::error_code error;
        // The error_code form does not throw; a missing file returns (uintmax_t)-1, which fails as
        // a size mismatch instead of aborting the test.
        EXPECT_EQ(std::filesystem::file_size(program_dir + "/" + file, error), size) << file;
    }
    for (const char* file : {"libHalvaneIT_Corvix.so", "libHalvaneIT_Corvix_Driver.so"})
        EXPECT_TRUE(std::filesystem::exists(program_dir + "/" + file)) << file;
    // The command on PATH must be a link, so the runs below go through it and not through a copy.
    EXPECT_TRUE(std::filesystem::is_symlink(prefix + "/bin/quollctl"));

    const std::string rule = [&] {
        // read_file gives an empty vector for a missing file, so an absent rule fails the
        // substring checks below rather than throwing.
        const auto bytes = read_file(prefix + "/lib/udev/rules.d/70-vortelin.rules");
        return std::string(bytes.begin(), bytes.end());
    }();
    EXPECT_THAT(
        rule, HasSubstr("SUBSYSTEM==\"hidraw\", KERNELS==\"????:3151:4010.*\", TAG+=\"uaccess\""));
    // With no MODE in the rule, access comes from the uaccess tag alone.
    EXPECT_THAT(rule, Not(HasSubstr("MODE")));

    // Through the link on PATH, the program finds its library in its folder.
    const RunResult version = run_program(prefix + "/bin/quollctl", {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // The whole output is one line: name, a space, the version, a newline.
    EXPECT_EQ(version.out, std::string("quollctl ") + PROJECT_VERSION_TEXT + "\n");
    VirtualQuoll mouse;
    const RunResult show =
        run_program(prefix + "/bin/quollctl", {"show"}, {"VORTELIN_VHID_DIR=" + mouse.dir()});
    EXPECT_EQ(show.exit_code, 0) << show.err;
    // The padded label also pins the column layout of show's output.
    EXPECT_THAT(show.out, HasSubstr("layout        classic"));
    // vortelinctl finds all six libraries the same way.
    EXPECT_EQ(run_program(prefix + "/bin/vortelinctl", {"--version"}).out,
              std::string("vortelinctl ") + PROJECT_VERSION_TEXT + "\n");
    const RunResult list =
        run_program(prefix + "/bin/vortelinctl", {"list"}, {"VORTELIN_VHID_DIR=" + mouse.dir()});
    // Exactly one device is listed, with no other line before or after it.
    EXPECT_EQ(list.out, "1  Quoll  3151:4010  profile 1\n") << list.err;

}

}  // namespace
}  // namespace quollctl::test
