/*
 * Sets environment variables and checks the paths AppFolders returns. The macro folder goes under
 * an absolute XDG_DATA_HOME, created along with missing parents, and otherwise under HOME's
 * .local/share. The temp folder comes from TMPDIR with a slash added, or is /tmp/ when TMPDIR is
 * empty. The program and skin folders hang off the running binary's folder.
 */
#include "platform/app_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace platform {
namespace {

TEST(AppFolders, MacroFolderIsCreatedUnderTheDataHome) {
    test::TempFolder data;
    test::ScopedEnv dataHome("XDG_DATA_HOME", data / "deep/er/share");
    const std::string folder = AppFolders::macroFolder();
    EXPECT_EQ(folder, data / "deep/er/share/Halvane_MacroBin");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(AppFolders::macroFolder(), folder) << "an existing folder is fine";
}

TEST(AppFolders, MacroFolderDefaultsToTheHomeDataFolder) {
    test::TempFolder home;
    test::ScopedEnv homeVar("HOME", home.path());
    // An unset and a relative XDG_DATA_HOME must both be ignored in favour of HOME.
    for (std::optional<std::string> dataHome : {std::optional<std::string>(),
                                                std::optional<std::string>("relative/share")}) {
        test::ScopedEnv dataVar("XDG_DATA_HOME", dataHome);
        EXPECT_EQ(AppFolders::macroFolder(), home / ".local/share/Halvane_MacroBin");
    }
    EXPECT_TRUE(std::filesystem::is_directory(home / ".local/share/Halvane_MacroBin"));
}

TEST(AppFolders, TempFolderEndsWithASlash) {
    {
        test::ScopedEnv tmp("TMPDIR", "/var/tmp/x");
        EXPECT_EQ(AppFolders::tempFolder(), "/var/tmp/x/");
    }
    test::ScopedEnv tmp("TMPDIR", "");
    EXPECT_EQ(AppFolders::tempFolder(), "/tmp/");
}

TEST(AppFolders, ProgramFolderHoldsTheRunningProgram) {
    const std::string folder = AppFolders::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Passes only when this test binary, platform_test, lies in the returned folder.
    EXPECT_TRUE(std::filesystem::exists(folder + "platform_test"));
    EXPECT_EQ(AppFolders::skinFolder(), folder + "res/Skin/");
    EXPECT_EQ(AppFolders::vortelinSkinFolder(), folder + "res/VortelinSkin/");
}

}  // namespace
}  // namespace platform
