/*
 * Checks a name against the rules in a fixed order and returns the first rule it breaks.
 */
#include "key_macro/macro_name_rules.h"

namespace key_macro {

NameCheck CheckMacroName(std::u16string_view name, std::size_t maxChars) {
    if (name.empty()) return NameCheck::Empty;
    for (char16_t c : name) {
        if (c == u'/' || c == u'\\') return NameCheck::PathSeparator;
        if (c < 0x20 || c == 0x7F) return NameCheck::ControlCharacter;
    }
    if (name == u"." || name == u"..") return NameCheck::DotName;
    // Length is checked last, so "a/bcdefghi" reports PathSeparator rather than TooLong; the size
    // counts UTF-16 units.
    if (name.size() > maxChars) return NameCheck::TooLong;
    return NameCheck::Ok;
}

}  // namespace key_macro
