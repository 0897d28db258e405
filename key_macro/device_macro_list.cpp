/*
 * Reloads the mouse's macros through a throwaway Quoll model, and decodes and compares the names
 * kept in their headers.
 */
#include "key_macro/device_macro_list.h"

#include "mouse/quoll_sync.h"

namespace key_macro {

DeviceMacroList ReloadDeviceMacros(const shell::QuollEntryPoints& api) {
    mouse::QuollModel scratch;
    // Only the macro read is run, and every other field of the scratch model is dropped.
    mouse::QuollSync(api).ReadDeviceMacros(scratch);
    return std::move(scratch.deviceMacros);
}

std::u16string DeviceMacroName(const mouse::DeviceMacro& macro) {
    std::u16string name;
    for (std::size_t i = 0; i + 1 < macro.header.size(); i += 2) {
        // The bytes 0x00 0x41 give u'A'. An odd last byte is ignored, and a zero unit ends the
        // name.
        const auto unit = static_cast<char16_t>(macro.header[i] << 8 | macro.header[i + 1]);
        if (unit == 0) break;
        name += unit;
    }
    return name;
}

bool SameDeviceMacroName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    // Only A to Z are folded, by adding 32. Other letters must match exactly.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace key_macro
