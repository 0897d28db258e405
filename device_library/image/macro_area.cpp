#include "macro_area.h"

#include <algorithm>

namespace quoll {

int macro_event_length(uint8_t code) {
    switch (code) {
        case 0x21: case 0x22: case 0x24: case 0x28: case 0x30:
        case 0xA1: case 0xA2: case 0xA4: case 0xA8: case 0xB0: case 0xFC:
            return 1;
        case 0x01: case 0x02: case 0x81: case 0x82: case 0xFD:
            return 2;
        case 0x04: case 0xFE:
            return 3;
        default:
            return 0;
    }
}

std::vector<AreaMacro> parse_macro_area(std::span<const uint8_t> area, int area_address) {
    std::vector<AreaMacro> macros;
    const size_t size = area.size();
    size_t p = 0;
    // A header needs its two marker bytes inside the area.
    while (p + 1 < size) {
        const uint8_t a = area[p], b = area[p + 1];
        if ((a == 0x00 && b == 0x00) || a == 0xFF || b == 0xFF) break;
        if (p + kMacroHeaderSize > size) break;  // no room for a whole header

        AreaMacro macro;
        std::copy_n(area.begin() + p, kMacroHeaderSize, macro.header.begin());
        macro.address = area_address + static_cast<int>(p + kMacroHeaderSize);
        p += kMacroHeaderSize;

        const size_t events = p;
        while (p < size && area[p] != 0x00) {
            // A code we have no length for is stepped over byte by byte, so
            // that the macro's bytes survive a later rewrite of the area.
            const size_t length = std::max(1, macro_event_length(area[p]));
            p = std::min(size, p + length);
        }
        if (p >= size) {
            // Events run to the area's end: keep them as they are and stop.
            macro.data.assign(area.begin() + events, area.end());
            macros.push_back(std::move(macro));
            break;
        }
        macro.data.assign(area.begin() + events, area.begin() + p + 1);  // with terminator
        p += 1;
        macros.push_back(std::move(macro));
    }
    return macros;
}

size_t macro_area_used(const std::vector<AreaMacro>& macros) {
    size_t total = 0;
    for (const auto& m : macros) total += kMacroHeaderSize + m.data.size();
    return total;
}

void pack_macro_area(const std::vector<AreaMacro>& macros, std::span<uint8_t> area,
                     int area_address) {
    std::fill(area.begin(), area.end(), 0);
    for (const auto& m : macros) {
        const long data_at = m.address - area_address;
        const long header_at = data_at - static_cast<long>(kMacroHeaderSize);
        if (header_at < 0 || data_at + static_cast<long>(m.data.size()) > static_cast<long>(area.size()))
            continue;  // cannot happen for lists this library built; never write outside
        std::copy(m.header.begin(), m.header.end(), area.begin() + header_at);
        std::copy(m.data.begin(), m.data.end(), area.begin() + data_at);
    }
}

}  // namespace quoll
