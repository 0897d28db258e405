// The kept language choice: where it lives, what is read back, what is refused.

#include "platform/language_setting.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app_folders.h"
#include "test_support.h"

namespace platform {
namespace {

TEST(LanguageSetting, KeptInTheUsersConfigFolderAndReadBack) {
    test::TempFolder config;
    {
        test::ScopedEnv home("XDG_CONFIG_HOME", config.path());
        EXPECT_EQ(LanguageSetting::defaultFile(), config / "vortelin/language");
        EXPECT_EQ(AppFolders::configFile("pointer.ini"), config / "vortelin/pointer.ini");
    }
    {
        // No shared folder such as /tmp for one user's settings.
        test::ScopedEnv relative("XDG_CONFIG_HOME", "cfg");
        test::ScopedEnv noHome("HOME", std::nullopt);
        EXPECT_EQ(LanguageSetting::defaultFile(), std::nullopt);
        EXPECT_FALSE(LanguageSetting().write("English.xml"));
        EXPECT_EQ(LanguageSetting().read(), std::nullopt);
    }

    const LanguageSetting setting(config / "vortelin/language");  // the folder is made on writing
    EXPECT_EQ(setting.read(), std::nullopt);
    ASSERT_TRUE(setting.write("Thailand.xml"));
    EXPECT_EQ(setting.read(), "Thailand.xml");
    ASSERT_TRUE(setting.write("SC.xml"));
    EXPECT_EQ(setting.read(), "SC.xml");

    // Only a plain file name is kept or read: nothing that leads elsewhere.
    for (const char* bad : {"../English.xml", "/etc/passwd", "", "a\nb"}) EXPECT_FALSE(setting.write(bad)) << bad;
    EXPECT_EQ(setting.read(), "SC.xml");
    for (const std::string& stored : {std::string("../x.xml\n"), std::string(4096, 'a'), std::string("\n")}) {
        std::ofstream(config / "vortelin/language") << stored;
        EXPECT_EQ(setting.read(), std::nullopt) << stored.size();
    }
}

TEST(LanguageSetting, SystemLocaleFollowsThePosixOrder) {
    test::ScopedEnv all("LC_ALL", std::nullopt);
    test::ScopedEnv messages("LC_MESSAGES", std::nullopt);
    test::ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(LanguageSetting::systemLocale(), "de_DE.UTF-8");
    {
        test::ScopedEnv messagesSet("LC_MESSAGES", "fr_CA.UTF-8");
        EXPECT_EQ(LanguageSetting::systemLocale(), "fr_CA.UTF-8");
        test::ScopedEnv allSet("LC_ALL", "th_TH");
        EXPECT_EQ(LanguageSetting::systemLocale(), "th_TH");
    }
    test::ScopedEnv noLang("LANG", std::nullopt);
    EXPECT_EQ(LanguageSetting::systemLocale(), "");
}

}  // namespace
}  // namespace platform
