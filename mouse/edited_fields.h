#pragma once
// Which of the values a write request sends the user changed in the edit
// that raised it. A write kind sends several values at once (a DPI write:
// the current level, the count, a level's value and colour); the ones the
// user did not touch go to the mouse as the mouse holds them at that moment,
// read just before, never from the page's model, which may be older than a
// change another program or the mouse's own buttons made since. 0 means the
// edit stands for every value the kind sends.

#include "mouse/mouse_model.h"

namespace mouse::edited {

// WRITE_DPI.
inline constexpr unsigned kDpiValue = 1u << 0;
inline constexpr unsigned kDpiColour = 1u << 1;
inline constexpr unsigned kDpiCurrent = 1u << 2;
inline constexpr unsigned kDpiCount = 1u << 3;
// WRITE_LIGHTING.
inline constexpr unsigned kLightingMode = 1u << 0;
inline constexpr unsigned kLightingSpeed = 1u << 1;
inline constexpr unsigned kLightingExtent = 1u << 2;
inline constexpr unsigned kLightingAll = kLightingMode | kLightingSpeed | kLightingExtent;

// The values a DPI write of `level` (1-based, -1: none) sends.
constexpr unsigned DpiWriteSends(int level) {
    return kDpiCurrent | kDpiCount | (level == -1 ? 0u : kDpiValue | kDpiColour);
}
// True when a write sending `sends` needs the mouse's own values for some.
constexpr bool NeedsMouseValues(unsigned fields, unsigned sends) {
    return fields != 0 && (sends & ~fields) != 0;
}

// The user's edits of `edited` over `mouse`, the mouse's values just read.
void TakeDpiEdit(int level, unsigned fields, const MouseModel& edited, MouseModel& mouse);
void TakeLightingEdit(unsigned fields, const MouseModel& edited, MouseModel& mouse);

}  // namespace mouse::edited
