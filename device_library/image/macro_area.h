#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace quoll {

constexpr size_t kMacroHeaderSize = 16;

// One macro of the controller's macro area, as the library keeps it.
struct AreaMacro {
    std::array<uint8_t, kMacroHeaderSize> header{};
    // Event bytes; a macro parsed from the device ends with its 0x00 terminator.
    std::vector<uint8_t> data;
    // Configuration-memory address of the first event byte; key slots refer
    // to the macro by it.
    int address = 0;
};

// Total length of the event starting with this code, or 0 for a code the
// controller does not define.
int macro_event_length(uint8_t code);

// The macros packed in an area: header, events, 0x00 terminator, next macro.
// The list ends at the area's end, at a header that starts 00 00, or at one
// whose first two bytes hold an 0xFF.
std::vector<AreaMacro> parse_macro_area(std::span<const uint8_t> area, int area_address);

// Bytes the macros take in the area.
size_t macro_area_used(const std::vector<AreaMacro>& macros);

// Writes the list into a zeroed area at the positions its addresses name.
void pack_macro_area(const std::vector<AreaMacro>& macros, std::span<uint8_t> area,
                     int area_address);

}  // namespace quoll
