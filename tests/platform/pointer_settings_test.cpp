#include "platform/pointer_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace platform {
namespace {

TEST(PointerSettings, RoundTripThroughAFileInAMissingFolder) {
    test::TempFolder home;
    const PointerSettings settings(home / "config/vortelin/pointer.ini");
    const PointerValues changed{.speed = 17, .enhancedPrecision = false, .doubleClickMs = 270,
                                .wheelLines = -1};
    ASSERT_TRUE(settings.write(changed));
    EXPECT_EQ(settings.read(), changed);

    const PointerValues again{.speed = 1, .enhancedPrecision = true, .doubleClickMs = 900,
                              .wheelLines = 12};
    ASSERT_TRUE(settings.write(again));
    EXPECT_EQ(settings.read(), again);
}

TEST(PointerSettings, MissingOrDamagedValuesReadAsDefaults) {
    test::TempFolder home;
    EXPECT_EQ(PointerSettings(home / "none.ini").read(), PointerValues{});

    // Each bad line falls back alone; the good ones are kept.
    std::ofstream(home / "bad.ini") << "[Pointer]\nSpeed=fast\nEnhancedPrecision=0\n"
                                       "DoubleClickTime=-5\nWheelScrollLines=0\nnonsense\n";
    const PointerValues read = PointerSettings(home / "bad.ini").read();
    EXPECT_EQ(read.speed, 10);
    EXPECT_FALSE(read.enhancedPrecision);
    EXPECT_EQ(read.doubleClickMs, 500);
    EXPECT_EQ(read.wheelLines, 3);

    std::ofstream(home / "range.ini") << "Speed=21\nEnhancedPrecision=2\n";
    EXPECT_EQ(PointerSettings(home / "range.ini").read(), PointerValues{});
}

TEST(PointerSettings, DefaultsAreTheDocumentedOnes) {
    const PointerValues defaults;
    EXPECT_EQ(defaults.speed, 10);
    EXPECT_TRUE(defaults.enhancedPrecision);
    EXPECT_EQ(defaults.doubleClickMs, 500);
    EXPECT_EQ(defaults.wheelLines, 3);
}

TEST(PointerSettings, FileFollowsTheUsersConfigFolder) {
    {
        test::ScopedEnv config("XDG_CONFIG_HOME", "/home/u/cfg");
        EXPECT_EQ(PointerSettings::defaultFile(), "/home/u/cfg/vortelin/pointer.ini");
    }
    test::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    test::ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(PointerSettings::defaultFile(), "/home/u/.config/vortelin/pointer.ini");
}

}  // namespace
}  // namespace platform
