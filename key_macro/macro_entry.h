#pragma once
// A macro in the program's memory: its name, its event bytes and, for the
// mouse's copies, its address in the macro area. Entries are shared by
// pointer between the macro lists, so a rename shows everywhere at once.
//
// Names are kept as UTF-16, the form the macro files and the mouse store;
// the views convert with the helpers below (the window kit speaks UTF-8).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace key_macro {

// What a macro's event bytes may take at most: one file record's event part
// and the largest upload the program sends.
inline constexpr std::size_t kMacroEventBytes = 224;

struct MacroEntry {
    std::u16string name;
    std::vector<std::uint8_t> events;
    int id = 0;  // only for the mouse's macros: address of the first event byte
};

using MacroEntryPtr = std::shared_ptr<MacroEntry>;
using MacroList = std::vector<MacroEntryPtr>;

// A new macro holds no events but its terminator.
MacroEntryPtr MakeMacroEntry(std::u16string name, std::vector<std::uint8_t> events = {0x00});

// UTF-8 <-> UTF-16. Malformed UTF-8 sequences become U+FFFD; lone surrogate
// halves come out as their own three bytes, so nothing vanishes silently.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace key_macro
