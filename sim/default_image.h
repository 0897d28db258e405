#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "quoll_device_ids.h"
#include "quoll_firmware.h"

namespace quoll::sim {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// One button's function: type, then three parameters.
using KeyBytes = std::array<uint8_t, 4>;

// A rapid-fire entry: shots per press and the interval between them.
struct FireKeyEntry {
    uint8_t count = 0;
    uint16_t time = 0;
};

// A fire macro: a repeated shot with a pointer correction. The record holds
// the gun count, the movement and the shoot time as macro events; the two
// adjustments live in the state block, the colour in the colour triples.
struct FireMacroEntry {
    int8_t x_adjustment = 0;
    int8_t y_adjustment = 0;
    uint8_t gun_count = 0;
    int8_t dx = 0;
    int8_t dy = 0;
    uint16_t shoot_time = 0;
};

// Three packed bytes per light-strip effect: direction, sound style and
// speed; transition and background colours; loop counts.
struct StripEffect {
    uint8_t e0 = 0, e1 = 0, e2 = 0;
};

// Everything a factory image says, as readable fields. build_image() packs
// it into configuration memory with every checksum right.
struct DefaultImageSettings {
    uint16_t vendor_id = kDefaultVendorId;
    uint16_t product_id = kDefaultProductId;
    uint8_t report_rate_code = 3;        // 0..3 = 125, 250, 500, 1000 Hz
    int sensor_angle_degrees = 270;      // 270, 180, 90 or 0
    uint8_t cpi_count = 1;               // DPI levels in use, 1..8
    uint8_t current_cpi_level = 0;       // counted from 0
    std::array<uint8_t, 8> cpi_steps{};  // step index 0..15 of each level
    std::array<Rgb, 8> level_colours{};
    std::array<Rgb, 10> colour_triples{};  // triple i + 1 colours fire macro i
    std::string product_string;            // ASCII, at most 16 characters used
    uint8_t key_mode = 0;                  // the active profile, 0..2
    uint8_t profile_companion = 0;         // high nibble of the key-mode byte
    uint8_t led_effect = 0;                // lighting mode (classic) or slot (strip)
    bool leds_off = false;
    std::array<std::array<KeyBytes, 12>, 3> key_tables{};  // strip keeps the first two
    std::array<FireKeyEntry, 3> fire_keys{};
    std::array<FireMacroEntry, 10> fire_macros{};  // strip keeps the first seven
    // Built-in lighting of the classic layout.
    uint8_t lighting_speed = 0;  // 0..7
    bool lighting_all = true;    // false: half
    // Light strip of the strip layout.
    std::array<StripEffect, 32> strip_effects{};
    std::array<uint8_t, 8> led_mode_data{};  // strip effect of lighting slots 1..8
    uint8_t sound_level = 0;                 // 0..63
    bool sound_enable = false;
    bool sound_test = false;
};

constexpr int kDefaultImageVariants = 3;

// The factory settings of variant 1..3 (other values read as 1).
// A fire macro's 24-byte record: loop header with the gun count, left
// button down, the correcting movement, the shoot time, left button up, end mark.
std::array<uint8_t, 24> fire_record(const FireMacroEntry& entry);
DefaultImageSettings default_image_settings(Layout layout, int variant);
ConfigMemory build_image(const DefaultImageSettings& settings, Layout layout);
ConfigMemory default_image(Layout layout, int variant = 1);

}  // namespace quoll::sim
