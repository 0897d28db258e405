#pragma once
// The Quoll settings as the program keeps them: one program-wide instance
// shared by the page and the Quoll dialogs. Plain data: the page shows it and
// turns edits into changes of it plus one write request; a read from the
// mouse replaces it. Only the user-interface thread touches the instance;
// the worker reads and writes a copy of its own (QuollSync).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mouse/mouse_model.h"

namespace mouse {

inline constexpr int kLayoutClassic = 0;
inline constexpr int kLayoutStrip = 1;
inline constexpr int kStripEffects = 32;

struct StripEffect {
    bool present = false;
    std::uint8_t e0 = 0, e1 = 0, e2 = 0;
    bool operator==(const StripEffect&) const = default;
};

struct QuollModel : MouseModel {
    bool ledPower = true;  // LEDs on
    std::array<std::uint8_t, 8> ledModeData{};
    std::vector<StripEffect> stripEffects;
    std::array<std::uint8_t, 3> stripSound{};  // level, enable, test
    int layout = kLayoutClassic;
    bool fireMacroFeature = false;
    bool sevenPresets = false;
    bool keepLeft = false;
    int macroViewMode = 0;

    // Three key tables on the classic layout, two with a light strip.
    int ProfileCount() const override { return layout == kLayoutStrip ? 2 : 3; }
    bool HasLightStrip() const override { return layout == kLayoutStrip; }

    // The program-wide instance (user-interface thread only).
    static QuollModel& Instance();
};

}  // namespace mouse
