#pragma once
// Where the Corvix controllers keep each setting in their memory. Both
// families share the first 1024 bytes; they differ in memory size and in the
// macro area behind it (see family_layout.h and PROTOCOL.md).

#include <array>
#include <cstddef>
#include <cstdint>

namespace quoll::corvix {

// One checked block: its last byte is the block checksum of the others.
struct CheckedBlock {
    uint16_t address;
    uint16_t size;
};

namespace map {

constexpr CheckedBlock kSettingsBlock{0x000, 0x100};
constexpr CheckedBlock kKeyBlock{0x100, 0x100};
constexpr CheckedBlock kFireBlock{0x200, 0x200};
constexpr std::array<CheckedBlock, 3> kCheckedBlocks{kSettingsBlock, kKeyBlock, kFireBlock};

// Settings block.
constexpr uint16_t kKeyMode = 0x00;
constexpr uint16_t kCpiValues = 0x20;   // 7 levels, u16 little-endian each
constexpr uint16_t kCpiColours = 0x30;  // 7 levels, red, green, blue each
// The LED/DPI word: current DPI level, LED on/off, LED mode, LED step. The
// driver family's host keeps this word itself and hands it over whole.
constexpr uint16_t kLedCpiWord = 0xA0;
constexpr int kCpiLevels = 7;

// Key block: two tables of up to 32 keys, three bytes per key.
constexpr uint16_t kKeyTables = 0x100;
constexpr int kKeyTableCount = 2;
constexpr int kKeysPerTable = 32;
constexpr int kKeyEntrySize = 3;

// Fire block: fire entries of 32 bytes (three macro bytes, red, green, blue,
// Y axis u16 little-endian, the 24-byte fire buffer), then the single fire
// key's count and time.
constexpr uint16_t kFireEntries = 0x200;
constexpr int kFireEntrySize = 32;
constexpr int kFireEntryColour = 3;
constexpr int kFireEntryYAxis = 6;
constexpr int kFireEntryBuffer = 8;
constexpr int kFireBufferSize = 24;
constexpr uint16_t kFireCount = 0x340;
constexpr uint16_t kFireTime = 0x341;

// A macro record: a 32-byte name (UTF-16, high byte first), then its data.
constexpr int kMacroNameSize = 32;

// A read of this address answers the controller's identity instead of memory:
// 'C', 'V', family code, memory size in 256-byte pages (u16 little-endian),
// protocol version, two zero bytes.
constexpr uint16_t kIdentityAddress = 0xFF00;
constexpr size_t kIdentitySize = 8;
constexpr uint8_t kProtocolVersion = 1;

}  // namespace map

// The single-value settings, each a byte or a u16 little-endian at a fixed
// address, with the largest value the controller takes.
enum class Field {
    KeyMode,
    CpiStep,
    LedType,
    B4CpiOnOff,
    LcpiOnOff,
    FireFnOnOff,
    SaveKeyModeOnOff,
    McuLedControl,
    KeyCount,
    McuLedCount,
    RbCurrentMode,
    MiddleKeyPressType,
    CpiKeyPressType,
    GunKeyPressType,
    SensorOri,
    McuLedSource,
    VendorId,
    ProductId,
    CurrentCpi,
    LedOnOff,
    McuLedCurrentMode,
    McuLedCurrentStep,
    FireCount,
    FireTime,
};

struct FieldPlace {
    uint16_t address;
    int width;  // bytes
    int max;
};

constexpr FieldPlace field_place(Field field) {
    switch (field) {
        case Field::KeyMode: return {map::kKeyMode, 1, map::kKeyTableCount - 1};
        case Field::CpiStep: return {0x01, 1, 255};
        case Field::LedType: return {0x02, 1, 255};
        case Field::B4CpiOnOff: return {0x03, 1, 1};
        case Field::LcpiOnOff: return {0x04, 1, 1};
        case Field::FireFnOnOff: return {0x05, 1, 1};
        case Field::SaveKeyModeOnOff: return {0x06, 1, 1};
        case Field::McuLedControl: return {0x07, 1, 255};
        case Field::KeyCount: return {0x08, 1, map::kKeysPerTable};
        case Field::McuLedCount: return {0x09, 1, 255};
        case Field::RbCurrentMode: return {0x0A, 1, 255};
        case Field::MiddleKeyPressType: return {0x0B, 1, 255};
        case Field::CpiKeyPressType: return {0x0C, 1, 255};
        case Field::GunKeyPressType: return {0x0D, 1, 255};
        case Field::SensorOri: return {0x0E, 1, 255};
        case Field::McuLedSource: return {0x0F, 1, 255};
        case Field::VendorId: return {0x10, 2, 0xFFFF};
        case Field::ProductId: return {0x12, 2, 0xFFFF};
        case Field::CurrentCpi: return {map::kLedCpiWord, 1, map::kCpiLevels - 1};
        case Field::LedOnOff: return {map::kLedCpiWord + 1, 1, 1};
        case Field::McuLedCurrentMode: return {map::kLedCpiWord + 2, 1, 255};
        case Field::McuLedCurrentStep: return {map::kLedCpiWord + 3, 1, 255};
        case Field::FireCount: return {map::kFireCount, 1, 255};
        case Field::FireTime: return {map::kFireTime, 1, 255};
    }
    return {0, 1, 0};
}

}  // namespace quoll::corvix
