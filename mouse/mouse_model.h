#pragma once
// What every mouse page of the Quoll kind keeps of its mouse: profiles with
// their key tables, DPI levels, report rate, built-in lighting, rapid fire,
// the mouse's macros and fire macros. Plain data; the shared panels show and
// edit it, each family's model adds what only its mice have.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mouse {

inline constexpr int kMaxProfiles = 3;
inline constexpr int kDpiLevels = 7;
inline constexpr int kRapidFireEntries = 3;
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

// One key slot to send: its profile (0-based) and the slot.
struct KeySlotWrite {
    int profile = 0;
    KeySlot slot;
};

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

struct MouseModel {
    MouseModel() = default;
    MouseModel(const MouseModel&) = default;
    MouseModel(MouseModel&&) = default;
    MouseModel& operator=(const MouseModel&) = default;
    MouseModel& operator=(MouseModel&&) = default;
    virtual ~MouseModel() = default;

    int currentProfile = 0;  // selects key table 0..ProfileCount()-1
    std::array<KeyTable, kMaxProfiles> keyTables;
    int dpiCount = 1;         // 1..7
    int currentDpiLevel = 1;  // 1..7
    std::vector<DpiLevel> dpiLevels;  // only the levels the last read returned
    int reportRate = 0;               // code 0..3
    int lightingMode = 0;
    int lightingSpeed = 0;
    int lightingAllOrHalf = 0;  // 1 all, 0 half
    std::array<RapidFireEntry, kRapidFireEntries> rapidFire;
    std::array<std::uint8_t, kRapidFireEntries> rapidFireContinue{};
    std::vector<DeviceMacro> deviceMacros;
    std::vector<FireMacro> fireMacros;
    std::uint8_t fireMacroValue = 0;

    // Key tables the mouse has.
    virtual int ProfileCount() const { return kMaxProfiles; }
    // Whether the mouse drives a light strip (its own section on the page).
    virtual bool HasLightStrip() const { return false; }
    const DpiLevel* Level(int level) const;  // 1-based; nullptr when absent
    DpiLevel* Level(int level);
};

}  // namespace mouse
