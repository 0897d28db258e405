/*
 * Tests for the tables that turn pointer-speed and double-click levels 1 to 11 into system values
 * and back. Each table value reads back to its own level, and values between rows fall to a
 * neighbouring level. Levels outside 1 to 11 are clamped, and a speed above 20 or below 0 reads as
 * no level. Wheel lines from stored text fall back to 3, and the relative speed is a straight line
 * centred on level 6.
 */
#include "platform/pointer_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

TEST(PointerLevels, ProgramDefaults) {
    const PointerLevels defaults;
    EXPECT_FALSE(defaults.enhancedPrecision);
    EXPECT_FALSE(defaults.oneScreen);
    EXPECT_EQ(defaults.speedLevel, 6);
    EXPECT_EQ(defaults.doubleClickLevel, 6);
    EXPECT_EQ(defaults.wheelLines, 6);
}

TEST(PointerLevels, EachLevelHasItsSpeedAndDoubleClickTime) {
    // Speeds rise by 2 per level from level 2 on, and level 1 gives 1; times fall by 70 ms per
    // level from 900.
    const int speeds[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    const int times[] = {900, 830, 760, 690, 620, 550, 480, 410, 340, 270, 200};
    for (int level = 1; level <= 11; ++level) {
        EXPECT_EQ(pointerSpeedForLevel(level), speeds[level - 1]) << level;
        EXPECT_EQ(doubleClickMsForLevel(level), times[level - 1]) << level;
        // Each table reads back to its own level.
        EXPECT_EQ(speedLevelForPointerSpeed(speeds[level - 1]), level);
        EXPECT_EQ(doubleClickLevelForMs(times[level - 1]), level);
    }
    // Levels outside 1 to 11 give the nearest end's value instead of failing.
    EXPECT_EQ(pointerSpeedForLevel(0), 1);
    EXPECT_EQ(pointerSpeedForLevel(12), 20);
}

TEST(PointerLevels, ReadValuesBetweenTheTableRows) {
    // A speed of 7 is level 4, which writes back 6.
    EXPECT_EQ(speedLevelForPointerSpeed(7), 4);
    EXPECT_EQ(pointerSpeedForLevel(4), 6);
    const std::pair<int, std::optional<int>> speeds[] = {
        {0, 1}, {1, 1}, {3, 2}, {19, 10}, {20, 11}, {21, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [value, level] : speeds) EXPECT_EQ(speedLevelForPointerSpeed(value), level) << value;

    // 500 ms is level 7, which writes back 480 ms.
    EXPECT_EQ(doubleClickLevelForMs(500), 7);
    EXPECT_EQ(doubleClickMsForLevel(7), 480);
    // A time reads as the first level whose time does not exceed it: 899 gives level 2 (830), 549
    // level 7 (480). Anything under 200, even negative, gives 11.
    const std::pair<int, int> times[] = {{5000, 1}, {899, 2}, {550, 6}, {549, 7}, {199, 11}, {0, 11}, {-3, 11}};
    for (const auto& [ms, level] : times) EXPECT_EQ(doubleClickLevelForMs(ms), level) << ms;
}

TEST(PointerLevels, WheelLinesFromStoredText) {
    const std::pair<const char*, int> cases[] = {
        {"-1", -1}, {"0", 3}, {"", 3}, {"three", 3}, {"4x", 3}, {"12", 12}, {"1", 1}};
    for (const auto& [text, lines] : cases) EXPECT_EQ(wheelLinesFromText(text), lines) << "'" << text << "'";
}

TEST(PointerLevels, RelativeSpeedIsLinearAroundLevelSix) {
    // The relative speed is (level - 6) / 5: level 4 gives -0.4, level 7 gives 0.2.
    const std::pair<int, double> cases[] = {{1, -1.0}, {4, -0.4}, {6, 0.0}, {7, 0.2}, {11, 1.0}};
    for (const auto& [level, speed] : cases) {
        EXPECT_DOUBLE_EQ(relativeSpeedForLevel(level), speed) << level;
        EXPECT_EQ(speedLevelForRelativeSpeed(speed), level) << speed;
    }
    // Values set by other tools land on the nearest level, never outside.
    EXPECT_EQ(speedLevelForRelativeSpeed(0.29), 7);
    EXPECT_EQ(speedLevelForRelativeSpeed(0.31), 8);
    EXPECT_EQ(speedLevelForRelativeSpeed(-7.0), 1);
    EXPECT_EQ(speedLevelForRelativeSpeed(std::numeric_limits<double>::quiet_NaN()), 6);
}

}  // namespace
}  // namespace platform
