#pragma once

#include <cstddef>
#include <cstdint>

namespace quoll {

enum class Layout : int { Classic = 0, Strip = 1 };

// Addresses and sizes in the controller's 2048-byte configuration memory.
namespace map {

constexpr size_t kMemorySize = 2048;

constexpr uint16_t kSettings = 0;
constexpr size_t kSettingsSize = 164;
constexpr uint16_t kState = 164;
constexpr size_t kStateSize = 28;
constexpr uint16_t kKeyTable1 = 192;
constexpr size_t kKeyTableSize = 49;  // 12 slots x 4 bytes + checksum
constexpr size_t kKeySlots = 12;
constexpr size_t kMaxKeyTables = 3;

constexpr uint16_t kStripFireRecords = 290;
constexpr uint16_t kClassicFireRecords = 1808;
constexpr size_t kFireRecordSize = 24;
constexpr size_t kStripFireEntries = 7;
constexpr size_t kClassicFireEntries = 10;

constexpr uint16_t kStripFireKeys = 458;
constexpr uint16_t kClassicFireKeys = 484;
constexpr size_t kFireKeyBlockSize = 12;
constexpr size_t kFireKeyEntries = 3;

constexpr uint16_t kStripMacroArea = 470;
constexpr size_t kStripMacroAreaSize = 424;
constexpr uint16_t kClassicMacroArea = 496;
constexpr size_t kClassicMacroAreaSize = 512;

constexpr uint16_t kStripColours = 896;
constexpr size_t kStripLeds = 32;
constexpr size_t kStripColoursSize = kStripLeds * 3;
constexpr uint16_t kLedModeData = 1000;
constexpr size_t kLedModeDataSize = 8;
constexpr uint16_t kStripControl = 1008;
constexpr size_t kStripControlSize = 16;
constexpr uint16_t kPatchCode = 1024;

// Controllers without a light strip that keep settings of their own (combo
// keys, the random time, the colour-cycle lighting) hold them in one
// checksummed block where a strip controller keeps its colour table.
constexpr uint16_t kExtensionBlock = 896;
constexpr size_t kExtensionBlockSize = 24;  // 23 bytes + checksum
constexpr size_t kComboKeySlots = 4;        // slots 1-4, four bytes each, from offset 0
constexpr size_t kRandomTimeOffset = 16;    // 16 bits, big-endian
constexpr size_t kColourCycleSpeedOffset = 18;
constexpr size_t kColourCycleSecondOffset = 19;

// Fields of the settings block.
constexpr uint16_t kVendorId = 0;
constexpr uint16_t kProductId = 2;
constexpr uint16_t kReportRateByte = 4;
constexpr uint16_t kSensorAngleByte = 6;
constexpr uint16_t kReportRateFlagByte = 8;
constexpr uint16_t kCpiCountMinusOne = 43;
constexpr uint16_t kCpiSteps = 44;
constexpr uint16_t kColourTriples = 57;
constexpr size_t kColourTripleCount = 10;
constexpr uint16_t kCpiColours = 87;
constexpr size_t kCpiLevels = 8;
constexpr uint16_t kProductString = 111;
constexpr size_t kProductStringSize = 16;

// Fields of the state block.
constexpr uint16_t kKeyModeByte = 164;
constexpr uint16_t kLedEffectByte = 165;
constexpr uint16_t kCurrentCpiLevel = 166;
constexpr uint16_t kLedPowerByte = 167;
constexpr uint16_t kFireParam1 = 171;
constexpr uint16_t kFireParam2 = 181;

inline uint16_t key_table_address(int table) {  // table 1-3
    return static_cast<uint16_t>(kKeyTable1 + (table - 1) * kKeyTableSize);
}
inline size_t key_table_count(Layout layout) { return layout == Layout::Classic ? 3 : 2; }
inline uint16_t fire_records_address(Layout l) {
    return l == Layout::Classic ? kClassicFireRecords : kStripFireRecords;
}
inline size_t fire_entries(Layout l) {
    return l == Layout::Classic ? kClassicFireEntries : kStripFireEntries;
}
inline uint16_t fire_keys_address(Layout l) {
    return l == Layout::Classic ? kClassicFireKeys : kStripFireKeys;
}
inline uint16_t macro_area_address(Layout l) {
    return l == Layout::Classic ? kClassicMacroArea : kStripMacroArea;
}
inline size_t macro_area_size(Layout l) {
    return l == Layout::Classic ? kClassicMacroAreaSize : kStripMacroAreaSize;
}

}  // namespace map
}  // namespace quoll
