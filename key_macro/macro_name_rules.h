#pragma once
// What a macro or macro file may be called. Names typed by the user become
// file names in the macro folder, and imported files keep their base names,
// so no name may leave that folder or carry characters that confuse it.
//
// Length: typed names (macros and files) take at most 7 characters, as the
// name entry allows; the mouse's name buffer would hold 8. Imported file
// names are not typed and may be longer, up to kMaxImportedFileNameChars.
// Lengths count UTF-16 units, the unit the macro files store.

#include <cstddef>
#include <string_view>

namespace key_macro {

inline constexpr std::size_t kMaxTypedNameChars = 7;
inline constexpr std::size_t kMaxImportedFileNameChars = 64;

enum class NameCheck {
    Ok,
    Empty,
    TooLong,
    PathSeparator,     // '/' or '\'
    DotName,           // "." or ".."
    ControlCharacter,  // below U+0020, or U+007F
};

NameCheck CheckMacroName(std::u16string_view name, std::size_t maxChars = kMaxTypedNameChars);

}  // namespace key_macro
