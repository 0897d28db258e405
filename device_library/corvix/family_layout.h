#pragma once
// What tells the two Corvix families apart: memory size, macro area and the
// parts only one of them has.

#include <array>
#include <cstddef>
#include <cstdint>

#include "corvix/memory_map.h"

namespace quoll::corvix {

struct FamilyLayout {
    uint8_t family_code;  // in the identity answer
    size_t memory_size;
    uint16_t macro_area;
    int macro_count;
    size_t macro_data_size;  // bytes after the name
    int fire_entries;
    bool change_reports;  // the device reports its own profile and DPI buttons

    size_t macro_record_size() const { return map::kMacroNameSize + macro_data_size; }
    size_t macro_address(int index) const {
        return macro_area + static_cast<size_t>(index) * macro_record_size();
    }
};

inline constexpr FamilyLayout kCorvixLayout{
    .family_code = 1,
    .memory_size = 2048,
    .macro_area = 0x400,
    .macro_count = 4,
    .macro_data_size = 224,
    .fire_entries = 10,
    .change_reports = true,
};

inline constexpr FamilyLayout kCorvixDriverLayout{
    .family_code = 2,
    .memory_size = 40960,
    .macro_area = 0x800,
    .macro_count = 19,
    .macro_data_size = 2016,
    .fire_entries = 0,
    .change_reports = false,
};

}  // namespace quoll::corvix

namespace quoll::corvix {

// What a controller of this family answers to a read of the identity address.
inline std::array<uint8_t, map::kIdentitySize> identity_answer(const FamilyLayout& layout) {
    const auto pages = static_cast<uint16_t>(layout.memory_size / 256);
    return {'C', 'V', layout.family_code, static_cast<uint8_t>(pages & 0xFF),
            static_cast<uint8_t>(pages >> 8), map::kProtocolVersion, 0, 0};
}

}  // namespace quoll::corvix
