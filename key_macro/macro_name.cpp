#include "key_macro/macro_name.h"

#include "kit/core/ui_attributes.h"

namespace key_macro {

std::string MacroName(const MacroNameBuffer& buffer) {
    std::string name;
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
        const unsigned unit = static_cast<unsigned>(buffer[i] << 8 | buffer[i + 1]);
        if (unit == 0) break;
        if (unit < 0x80) {
            name += static_cast<char>(unit);
        } else if (unit < 0x800) {
            name += static_cast<char>(0xC0 | unit >> 6);
            name += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // A lone surrogate half comes out as its own three bytes; the
            // name stays readable rather than being dropped.
            name += static_cast<char>(0xE0 | unit >> 12);
            name += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            name += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return name;
}

bool SameMacroName(std::string_view a, std::string_view b) { return kit::EqualsNoCase(a, b); }

}  // namespace key_macro
