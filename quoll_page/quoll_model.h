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

namespace quoll_page {

inline constexpr int kLayoutClassic = 0;
inline constexpr int kLayoutStrip = 1;
inline constexpr int kMaxProfiles = 3;
inline constexpr int kDpiLevels = 7;
inline constexpr int kRapidFireEntries = 3;
inline constexpr int kStripEffects = 32;
inline constexpr int kFireMacroRecordBytes = 24;

// The 4-byte function of one button: type and three parameters.
struct KeyAction {
    std::uint8_t type = 0;
    std::uint8_t p1 = 0;
    std::uint8_t p2 = 0;
    std::uint8_t p3 = 0;
    bool operator==(const KeyAction&) const = default;
};

// A KeyAction with its 0-based button index.
struct KeySlot {
    KeyAction action;
    int index = 0;
    bool operator==(const KeySlot&) const = default;
};

// The buttons of one profile, in slot order.
using KeyTable = std::vector<KeySlot>;

struct DpiLevel {
    int red = 0;
    int green = 0;
    int blue = 0;
    int value = 0;  // step 0..15, an index into the page's DPI value list
    bool operator==(const DpiLevel&) const = default;
};

struct RapidFireEntry {
    int countCode = 0;  // shots - 1
    int interval = 0;
    std::uint8_t continueFlag = 0;
    bool operator==(const RapidFireEntry&) const = default;
};

// A macro as the mouse holds it.
struct DeviceMacro {
    std::array<std::uint8_t, 16> header{};  // the name, UTF-16 big-endian
    std::vector<std::uint8_t> events;
    int id = 0;  // its address in the macro area
    bool operator==(const DeviceMacro&) const = default;
};

struct FireMacro {
    std::uint8_t p1 = 0;  // X adjustment
    std::uint8_t p2 = 0;  // Y adjustment
    int c0 = 0, c1 = 0, c2 = 0;
    std::array<std::uint8_t, kFireMacroRecordBytes> record{};
    bool operator==(const FireMacro&) const = default;
};

struct StripEffect {
    bool present = false;
    std::uint8_t e0 = 0, e1 = 0, e2 = 0;
    bool operator==(const StripEffect&) const = default;
};

struct QuollModel {
    int currentProfile = 0;  // 0..2, selects key table 0..2
    std::array<KeyTable, kMaxProfiles> keyTables;
    int dpiCount = 1;         // 1..7
    int currentDpiLevel = 1;  // 1..7
    std::vector<DpiLevel> dpiLevels;  // only the levels the last read returned
    int reportRate = 0;               // code 0..3
    int lightingMode = 0;
    int lightingSpeed = 0;
    int lightingAllOrHalf = 0;  // 1 all, 0 half
    bool ledPower = true;       // LEDs on
    std::array<std::uint8_t, 8> ledModeData{};
    std::vector<StripEffect> stripEffects;
    std::array<std::uint8_t, 3> stripSound{};  // level, enable, test
    std::array<RapidFireEntry, kRapidFireEntries> rapidFire;
    std::array<std::uint8_t, kRapidFireEntries> rapidFireContinue{};
    std::vector<DeviceMacro> deviceMacros;
    std::vector<FireMacro> fireMacros;
    int layout = kLayoutClassic;
    bool fireMacroFeature = false;
    bool sevenPresets = false;
    bool keepLeft = false;
    std::uint8_t fireMacroValue = 0;
    int macroViewMode = 0;

    // Three key tables on the classic layout, two with a light strip.
    int ProfileCount() const { return layout == kLayoutStrip ? 2 : 3; }
    const DpiLevel* Level(int level) const;  // 1-based; nullptr when absent
    DpiLevel* Level(int level);

    // The program-wide instance (user-interface thread only).
    static QuollModel& Instance();
};

}  // namespace quoll_page
