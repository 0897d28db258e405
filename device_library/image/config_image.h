#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "image/memory_map.h"
#include "protocol/hresult.h"

namespace quoll {

using MemoryImage = std::array<uint8_t, map::kMemorySize>;

// Values unpacked from the cached regions when an image is read, and kept in
// step by the setters.
struct DerivedSettings {
    int vendor_id = 0;
    int product_id = 0;
    int cpi_count_minus_one = 0;
    int current_cpi_level = 0;  // counted from 0
    std::array<int, map::kCpiLevels> cpi_steps{};
    int report_rate = 0;
    int sensor_angle = 0;  // degrees
    int led_effect = 0;
    int strip_speed = 0;
    int strip_direction = 0;
    int key_mode = 0;
    int profile_companion = 0;
    std::array<uint8_t, map::kProductStringSize> product_string{};
};

// The library's cached copy of each region of configuration memory.
struct ConfigImage {
    std::array<uint8_t, map::kSettingsSize> settings{};
    std::array<uint8_t, map::kStateSize> state{};
    std::array<std::array<uint8_t, map::kKeyTableSize>, map::kMaxKeyTables> key_tables{};
    std::array<uint8_t, map::kClassicFireEntries * map::kFireRecordSize> fire_records{};
    std::array<uint8_t, map::kFireKeyBlockSize> fire_keys{};
    std::array<uint8_t, map::kClassicMacroAreaSize> classic_macro_area{};
    std::array<uint8_t, map::kStripMacroAreaSize> strip_macro_area{};
    std::array<uint8_t, map::kStripColoursSize> strip_colours{};
    std::array<uint8_t, map::kLedModeDataSize> led_mode{};
    std::array<uint8_t, map::kStripControlSize> strip_control{};
    std::array<uint8_t, map::kExtensionBlockSize> extension{};
    DerivedSettings derived;

    // Copies every region the layout has out of a whole image, checking the
    // checksummed blocks in memory order. On the first mismatch it stops with
    // kEUnexpected: the regions before it (and the failing one) are replaced,
    // the later ones and the derived values are left as they were. The
    // extension block, for a family that keeps one, is checked last.
    HResult load(const MemoryImage& image, Layout layout, bool with_extension = false);
    void unpack();

    std::span<uint8_t> macro_area(Layout layout);
    std::span<uint8_t> fire_record(Layout layout, int entry);
    std::span<uint8_t> key_slot(int table, int key);  // table 1-3, key 1-12
};

// Sensor angle in degrees <-> the two-bit code of settings byte 6 (bits 6-7).
int sensor_angle_from_code(int code);
int sensor_code_from_angle(int degrees);

// Checks the blocks a whole-image write verifies before sending anything.
// Key table 3 only counts for a classic controller, the extension block for
// a family that keeps one. Returns the failing block's address, or -1 when
// all match.
int first_bad_block(std::span<const uint8_t, map::kMemorySize> image, Layout layout,
                    bool with_extension = false);

}  // namespace quoll
