/*
 * Builds the keyboard's factory memory. Every profile table gets the identity mapping from
 * default_profile_table(), and the profile index, LED groups and tables are copied to their map
 * offsets. Every other byte, including the macro slots, stays zero.
 */
#include "plenn_default_image.h"

#include <algorithm>

namespace plenn::sim {

namespace {
constexpr uint8_t kFirstKey = 0x04;        // A
constexpr uint8_t kLastKey = 0x63;         // Keypad .
constexpr uint8_t kApplicationKey = 0x65;  // the context-menu key
constexpr uint8_t kFirstModifier = 0xE0;   // Left Ctrl
constexpr int kModifiers = 8;
}  // namespace

ProfileTable default_profile_table() {
    ProfileTable table{};
    // Codes 0x04 to 0x63 map to themselves; 0x64 and any position not set here stay 0.
    for (int code = kFirstKey; code <= kLastKey; ++code) table[code] = static_cast<uint8_t>(code);
    table[kApplicationKey] = kApplicationKey;
    // The modifier row starts at map::kKeyPartSize: offset 0 holds 0xE0 (Left Ctrl) and offset 7
    // holds 0xE7.
    for (int m = 0; m < kModifiers; ++m)
        table[map::kKeyPartSize + m] = static_cast<uint8_t>(kFirstModifier + m);
    return table;
}

PlennDefaults plenn_defaults() {
    PlennDefaults defaults;
    defaults.profile_tables.fill(default_profile_table());
    return defaults;
}

Memory build_image(const PlennDefaults& defaults) {
    // Value-initialised, so everything not copied below stays zero.
    Memory memory{};
    memory[map::kProfileIndex] = defaults.profile;
    for (int g = 0; g < map::kLedGroupCount; ++g)
        std::ranges::copy(defaults.led_groups[g], memory.begin() + map::led_group(g));
    for (int t = 0; t < map::kProfileTableCount; ++t)
        std::ranges::copy(defaults.profile_tables[t], memory.begin() + map::profile_table(t));
    return memory;
}

}  // namespace plenn::sim
