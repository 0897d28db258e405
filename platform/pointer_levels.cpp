#include "platform/pointer_levels.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

int clampLevel(int level) { return std::clamp(level, kMinPointerLevel, kMaxPointerLevel); }

constexpr int kSlowestDoubleClickMs = 900;
constexpr int kDoubleClickStepMs = 70;
constexpr int kDefaultSpeedLevel = 6;
constexpr double kLevelsPerRelativeUnit = 5.0;

}  // namespace

int pointerSpeedForLevel(int level) {
    const int clamped = clampLevel(level);
    return clamped == 1 ? 1 : (clamped - 1) * 2;
}

std::optional<int> speedLevelForPointerSpeed(int value) {
    if (value < 0 || value > 20) return std::nullopt;
    return value / 2 + 1;
}

int doubleClickMsForLevel(int level) {
    return kSlowestDoubleClickMs - (clampLevel(level) - 1) * kDoubleClickStepMs;
}

int doubleClickLevelForMs(int ms) {
    for (int level = kMinPointerLevel; level < kMaxPointerLevel; ++level)
        if (ms >= doubleClickMsForLevel(level)) return level;
    return kMaxPointerLevel;
}

int wheelLinesFromText(std::string_view text) {
    int lines = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), lines);
    if (error != std::errc() || end != text.data() + text.size() || lines == 0) return 3;
    return lines;
}

double relativeSpeedForLevel(int level) {
    return (clampLevel(level) - kDefaultSpeedLevel) / kLevelsPerRelativeUnit;
}

int speedLevelForRelativeSpeed(double speed) {
    if (!std::isfinite(speed)) return kDefaultSpeedLevel;
    const double clamped = std::clamp(speed, -1.0, 1.0);
    return clampLevel(static_cast<int>(std::lround(clamped * kLevelsPerRelativeUnit)) + kDefaultSpeedLevel);
}

}  // namespace platform
