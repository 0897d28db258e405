#pragma once
// What the Corvix pages keep of their mouse: two key tables of three-byte
// assignments, the single fire key, seven DPI levels, the LED settings and,
// on the Corvix itself, the four lighting switches, the press types and the
// fire macros. In driver mode the mouse does not keep its LED settings: the
// program holds them, with the current DPI level, as one 32-bit word.

#include <array>
#include <cstdint>

namespace families {

inline constexpr int kCorvixKeyTables = 2;
inline constexpr int kCorvixKeys = 9;
inline constexpr int kCorvixDpiLevels = 7;
inline constexpr int kCorvixFireEntries = 10;
inline constexpr int kCorvixFireBufferBytes = 24;
inline constexpr int kCorvixSwitches = 4;
inline constexpr int kCorvixPressTypes = 3;

struct CorvixKey {
    std::uint8_t type = 0, p1 = 0, p2 = 0;
    bool operator==(const CorvixKey&) const = default;
};

struct CorvixColour {
    int red = 0, green = 0, blue = 0;
    bool operator==(const CorvixColour&) const = default;
};

struct CorvixFireEntry {
    std::array<std::uint8_t, 3> data{};
    CorvixColour colour;
    int yAxis = 0;
    std::array<std::uint8_t, kCorvixFireBufferBytes> buffer{};
    bool operator==(const CorvixFireEntry&) const = default;
};

struct CorvixModel {
    int keyMode = 0;  // the key table in use
    std::array<std::array<CorvixKey, kCorvixKeys>, kCorvixKeyTables> keys{};
    int fireCount = 0;  // 0: fires while held
    int fireTime = 0;
    int cpiStep = 0;
    int currentLevel = 0;  // counted from 0
    std::array<int, kCorvixDpiLevels> dpi{};
    std::array<CorvixColour, kCorvixDpiLevels> dpiColour{};
    int ledOn = 1;
    int ledControl = 0;  // brightness
    int ledMode = 0;
    int ledStep = 0;  // effect speed
    std::array<int, kCorvixSwitches> switches{};  // B4CPI, LCPI, FireFn, SaveKeyMode
    std::array<int, kCorvixPressTypes> pressTypes{};  // middle, DPI, fire button
    std::array<CorvixFireEntry, kCorvixFireEntries> fire{};

    // Driver mode's LED/DPI word: current level, LED on/off, mode, step,
    // lowest byte first.
    std::uint32_t LedDpiWord() const;
    void SetLedDpiWord(std::uint32_t word);
    std::array<std::uint8_t, 4> LedDpiBytes() const;

    bool operator==(const CorvixModel&) const = default;
};

}  // namespace families
