/*
 * Tests two parts of profile choice. GlobMatches must match the whole name, without regard to
 * case, using `*`, `?` and bracket sets. Choose must walk a device's rules in order and return the
 * choice of the first rule whose field matches the focused application. When no rule matches it
 * falls back to the default, or gives nothing when no default is set.
 */
#include "app_profiles/profile_rules.h"

#include <gtest/gtest.h>

namespace app_profiles {
namespace {

using platform::ActiveApplication;

TEST(GlobMatches, WholeTextWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // Each case is a pattern, a text and the expected answer. The bracket cases show that a set
    // such as `[gf]` matches exactly one character from the set.
    const Case cases[] = {
        {"steam_app_*", "steam_app_730", true},
        {"Steam_App_*", "STEAM_APP_730", true},
        {"steam_app_*", "xsteam_app_730", false},  // whole text, not a part
        {"firefox", "firefox-esr", false},
        {"firefox*", "firefox-esr", true},
        {"?ame", "Game", true},
        {"[gf]ame", "fame", true},
        {"[gf]ame", "same", false},
        {"*", "", true},
        {"org.kde.*", "org.kde.dolphin", true},
        {"*/bin", "usr/bin", true},  // '/' is nothing special in a name
    };
    // The streamed pattern and text name the failing case, because a plain EXPECT_EQ on a bool
    // would not say which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(GlobMatches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

TEST(Choose, FirstMatchingRuleInOrderElseTheDefault) {
    DeviceRules rules{"quoll",
                      {
                          {"cs2", MatchField::ProcessName, {2, 3}},
                          {"steam_app_*", MatchField::WindowClass, {2}},
                          {"*", MatchField::WindowInstance, {3}},  // never reached by class rules
                          {"Firefox", MatchField::Any, {1, 1}},
                      },
                      ProfileChoice{1}};
    // This removes the third rule, the instance rule `*`. By the first test, `*` matches any
    // instance, even an empty one. Without the removal, the last three cases would never reach the
    // default.
    rules.rules.erase(rules.rules.begin() + 2);
    struct Case {
        ActiveApplication app;
        std::optional<ProfileChoice> expected;
    };
    // The fields of ActiveApplication are, in order, window class, window instance and process
    // name, as the failure message prints them. In the third case, `Firefox` under Any matches the
    // instance `firefox` because matching ignores case.
    const Case cases[] = {
        {{"steam_app_730", "steam_app_730", "cs2"}, ProfileChoice{2, 3}},  // the first of two
        {{"steam_app_570", "steam_app_570", "dota2"}, ProfileChoice{2}},
        {{"Navigator", "firefox", "firefox-bin"}, ProfileChoice{1, 1}},  // Any: the instance
        {{"Code", "code", "code"}, ProfileChoice{1}},                      // the default
        {{"", "", ""}, ProfileChoice{1}},                                  // nothing in front
        {{"cs2", "", ""}, ProfileChoice{1}},  // a process rule never matches a class
    };
    for (const Case& c : cases)
        EXPECT_EQ(Choose(rules, c.app), c.expected)
            << c.app.windowClass << "/" << c.app.windowInstance << "/" << c.app.processName;

    // With no default, an application that no rule matches yields nullopt, which tells the caller
    // to leave the device's profile as it is.
    rules.otherwise.reset();
    EXPECT_EQ(Choose(rules, {"Code", "code", "code"}), std::nullopt) << "no default: left alone";
}

}  // namespace
}  // namespace app_profiles
