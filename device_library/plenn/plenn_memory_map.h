#pragma once
// Where the keyboard keeps each setting in its 2048 bytes of memory. The
// simulated keyboard and its default image use the same map.

#include <cstddef>
#include <cstdint>

namespace plenn::map {

constexpr size_t kMemorySize = 2048;

constexpr uint16_t kProfileIndex = 0x000;  // one byte, 0 or 1
constexpr int kProfiles = 2;

constexpr uint16_t kLedGroups = 0x008;  // group g at kLedGroups + 4 g
constexpr size_t kLedGroupSize = 4;
constexpr int kLedGroupCount = 2;

constexpr uint16_t kProfileTables = 0x020;  // table t at kProfileTables + 216 t
constexpr size_t kProfileTableSize = 216;
constexpr int kProfileTableCount = 2;
// Bytes 0..183 of a table: the code each key position produces; from 184 on
// the modifier row and the keys reached with Fn.
constexpr size_t kKeyPartSize = 184;

constexpr uint16_t kMacroSlots = 0x1D0;  // slot s at kMacroSlots + 176 s
constexpr size_t kMacroNameSize = 32;
constexpr size_t kMacroDataSize = 144;
constexpr size_t kMacroSlotSize = kMacroNameSize + kMacroDataSize;
constexpr int kMacroSlotCount = 9;

constexpr uint16_t led_group(int group) {
    return static_cast<uint16_t>(kLedGroups + kLedGroupSize * group);
}
constexpr uint16_t profile_table(int table) {
    return static_cast<uint16_t>(kProfileTables + kProfileTableSize * table);
}
constexpr uint16_t macro_slot(int slot) {
    return static_cast<uint16_t>(kMacroSlots + kMacroSlotSize * slot);
}

static_assert(led_group(kLedGroupCount) <= kProfileTables);
static_assert(profile_table(kProfileTableCount) <= kMacroSlots);
static_assert(macro_slot(kMacroSlotCount) == kMemorySize, "the macro slots fill the memory");

// The identify answer's third byte: a keyboard on the shared controller.
constexpr uint8_t kKeyboardMark = 0x4B;

}  // namespace plenn::map
