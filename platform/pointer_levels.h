#pragma once
// The pointer settings as the device pages show them: levels 1..11 for speed
// and double-click time, wheel lines per notch, and the conversions between
// those levels and what desktops store.

#include <optional>
#include <string_view>

namespace platform {

struct PointerLevels {
    bool enhancedPrecision = false;
    bool oneScreen = false;  // the wheel scrolls a whole screen per notch
    int doubleClickLevel = 6;
    int speedLevel = 6;
    int wheelLines = 6;  // -1 when one screen

    bool operator==(const PointerLevels&) const = default;
};

inline constexpr int kMinPointerLevel = 1;
inline constexpr int kMaxPointerLevel = 11;

// Pointer speed value 1..20 for a level; levels out of range are clamped.
int pointerSpeedForLevel(int level);
// Level for a pointer speed value 0..20; nullopt for anything else, which
// leaves the level the caller has.
std::optional<int> speedLevelForPointerSpeed(int value);

// Double-click time in milliseconds for a level (900 at 1 down to 200 at 11).
int doubleClickMsForLevel(int level);
// The level whose time is the longest one not above `ms`.
int doubleClickLevelForMs(int ms);

// Wheel lines from a stored text: a non-zero number is taken as it stands
// (-1 meaning one screen), "0" or anything that is no number gives 3.
int wheelLinesFromText(std::string_view text);

// Desktops with a relative speed of -1..1: level 6 is their 0.0, levels 1
// and 11 the ends, linear in between.
double relativeSpeedForLevel(int level);
int speedLevelForRelativeSpeed(double speed);

}  // namespace platform
