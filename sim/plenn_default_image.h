#pragma once

#include <array>
#include <cstdint>

#include "plenn/plenn_memory_map.h"

namespace plenn::sim {

using Memory = std::array<uint8_t, map::kMemorySize>;
using LedGroup = std::array<uint8_t, map::kLedGroupSize>;
using ProfileTable = std::array<uint8_t, map::kProfileTableSize>;

// The keyboard's factory settings as readable fields; build_image() lays them
// out in memory.
struct PlennDefaults {
    uint8_t profile = 0;
    // Group 0: effect, brightness (0-4), speed (0-4), direction. Group 1: the
    // effect's colour as red, green, blue, then 1 for a cycling colour.
    std::array<LedGroup, map::kLedGroupCount> led_groups{LedGroup{1, 4, 2, 0},
                                                         LedGroup{0x00, 0x80, 0xFF, 0}};
    std::array<ProfileTable, map::kProfileTableCount> profile_tables{};
    // Macro slots start empty: name and events all zero.
};

// Every key produces its own code: position p of the key part holds p for
// the keys this keyboard has (A to Keypad ., 0x04-0x63, and Application,
// 0x65), the modifier row follows as Left Ctrl to Right GUI (0xE0-0xE7).
ProfileTable default_profile_table();

PlennDefaults plenn_defaults();
Memory build_image(const PlennDefaults& defaults);

}  // namespace plenn::sim
