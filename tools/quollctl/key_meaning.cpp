/*
 * Translates four-byte key actions to and from text: the first byte picks the type (mouse button,
 * keyboard, consumer control, fire key, fire macro, macro or a firmware function) and the other
 * bytes are its parameters. describe_key_action produces a display text from the code tables plus
 * a context of fire key counts and macros. parse_key_action reads typed names such as
 * "ctrl+shift+a". key_action_name and key_code_typed_name give a name only when parsing it back
 * yields the same bytes, so any name they return can be typed again.
 */
#include "key_meaning.h"

#include <cctype>
#include <cstdio>
#include <vector>
#include <string_view>

namespace quollctl {

namespace {

struct CodeName {
    int code;
    std::string_view name;
};

// Returns the first entry with the code, or an empty view, which callers treat as an unknown code.
template <size_t N>
std::string_view find_name(const CodeName (&table)[N], int code) {
    for (const CodeName& entry : table) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return {};
}

// hex(0x7E) gives "0x7E" and hex(0x122, 4) gives "0x0122".
std::string hex(int value, int digits = 2) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
    return buffer;
}

// Key codes with names that do not follow from a range.
// clang-format off
constexpr CodeName kKeyNames[] = {
    {0x28, "Enter"}, {0x29, "Esc"}, {0x2A, "Backspace"}, {0x2B, "Tab"}, {0x2C, "Space bar"},
    {0x2D, "OEM_Minus"}, {0x2E, "OEM_Plus"}, {0x2F, "OEM_4"}, {0x30, "OEM_6"}, {0x31, "OEM_5"},
    {0x33, "OEM_1"}, {0x34, "OEM_7"}, {0x35, "OEM_3"}, {0x36, "OEM_Comma"}, {0x37, "OEM_Period"},
    {0x38, "OEM_2"}, {0x39, "Caps Lock"}, {0x46, "Print Screen"}, {0x47, "Scroll Lock"},
    {0x48, "Pause"}, {0x49, "Insert"}, {0x4A, "Home"}, {0x4B, "Page Up"}, {0x4C, "Delete"},
    {0x4D, "End"}, {0x4E, "Page Down"}, {0x4F, "Right Arrow"}, {0x50, "Left Arrow"},
    {0x51, "Down Arrow"}, {0x52, "Up Arrow"}, {0x53, "Num Lock"}, {0x54, "Divide (numeric pad)"},
    {0x55, "Multiply (numeric pad)"}, {0x56, "Subtract (numeric pad)"},
    {0x57, "Add (numeric pad)"}, {0x58, "Separator (numeric pad)"},
    {0x62, "0 (numeric pad)"}, {0x63, "Decimal (numeric pad)"}, {0x65, "Applications"},
    {0x75, "Help"}, {0x77, "Select"}, {0x7E, "UKB_Fn"}, {0x7F, "UKB_LED"},
    {0x81, "Left Ctrl"}, {0x82, "Left Shift"}, {0x84, "Left Alt"}, {0x88, "Win"},
    {0x91, "Right Ctrl"}, {0x92, "Right Shift"}, {0x94, "Right Alt"}, {0x98, "Win"},
    {0x9C, "Clear"},
};
// clang-format on

constexpr CodeName kMouseButtons[] = {
    {0x01, "Left button"},     {0x02, "Right button"},    {0x04, "Middle button"},
    {0x08, "Button 4 (side)"}, {0x10, "Button 5 (side)"},
};

// HID consumer-page usages the catalogue offers.
// clang-format off
constexpr CodeName kConsumerUsages[] = {
    {0x00B5, "Next track"}, {0x00B6, "Previous track"}, {0x00B7, "Stop"},
    {0x00CD, "Play/Pause"}, {0x00E2, "Mute"}, {0x00E9, "Volume up"}, {0x00EA, "Volume down"},
    {0x018A, "Email"}, {0x0192, "Calculator"}, {0x0194, "My computer"},
    {0x0221, "Web search"}, {0x0223, "Web home"}, {0x0224, "Web back"},
    {0x0225, "Web forward"}, {0x0226, "Web stop"}, {0x0227, "Web refresh"},
    {0x022A, "Web favourites"},
};
// clang-format on

// Types whose single parameter picks one of a few firmware functions; which
// values count is fixed, their effect is the mouse's own.
struct VariantType {
    int type;
    int mask;
    int first;
    int last;
};

// The mask keeps the bits of byte 1 that choose the variant, and first..last bounds it. For type
// 0x07, 0x81 is variant 2, while 0x83 lies outside 0x80..0x82 and falls through to Unknown.
constexpr VariantType kVariantTypes[] = {
    {0x04, 0xFF, 1, 3}, {0x07, 0x87, 0x80, 0x82}, {0x08, 0xFF, 0, 1},
    {0x09, 0xFF, 0, 2}, {0x0A, 0xFF, 0, 1},
};

// Macro addresses that are described as the built-in fire macro and not looked up among the
// context's macros.
constexpr int kBuiltInFireMacroClassic = 0x0710;
constexpr int kBuiltInFireMacroStrip = 0x0122;

std::string keyboard_meaning(uint8_t modifiers, uint8_t first, uint8_t second) {
    // Checked before the general path, so this exact combination gets its own label.
    if (modifiers == 0x08 && first == 0x07 && second == 0) {
        return "Show desktop (Win+D)";
    }
    // Modifier bits 0 to 3 are Ctrl, Shift, Alt and Win. Zero or unnamed key codes are left out,
    // so modifiers 0x03 with keys 0 and 0x04 give "Key Ctrl+Shift+A".
    constexpr std::string_view kModifierNames[] = {"Ctrl", "Shift", "Alt", "Win"};
    std::string text;
    auto add = [&text](std::string_view part) {
        if (part.empty()) {
            return;
        }
        if (!text.empty()) {
            text += '+';
        }
        text += part;
    };
    for (int bit = 0; bit < 4; ++bit) {
        if (modifiers & (1 << bit)) {
            add(kModifierNames[bit]);
        }
    }
    add(key_code_name(first));
    add(key_code_name(second));
    return text.empty() ? "Key (no key)" : "Key " + text;
}

std::string fire_key_meaning(const std::array<uint8_t, 4>& a, const KeyMeaningContext& context) {
    // The low nibble of byte 1 is the repeat count and bytes 2 and 3 are the big-endian interval.
    // The entry number is the first of three context counts equal to the repeat. Bytes 06 13 00
    // 32, with entry 2's count at 3, give "Fire key 2 (repeat 3, interval 50)".
    const int repeat = a[1] & 0x0F;
    const int interval = a[2] << 8 | a[3];
    const bool continues = (a[1] & 0xF0) != 0x10;
    std::string text = "Fire key";
    if (interval != 0) {
        for (int entry = 0; entry < 3; ++entry) {
            if (context.fire_key_counts[entry] == repeat) {
                text += " " + std::to_string(entry + 1);
                break;
            }
        }
    }
    text += " (repeat " + std::to_string(repeat) + ", interval " + std::to_string(interval);
    text += continues ? ", continues)" : ")";
    return text;
}

std::string macro_meaning(const std::array<uint8_t, 4>& a, const KeyMeaningContext& context) {
    // Bytes 1 and 2 form the big-endian address, which is matched against the addresses of the
    // context's macros.
    const int id = a[1] << 8 | a[2];
    if (id == kBuiltInFireMacroClassic || id == kBuiltInFireMacroStrip) {
        return "Built-in fire macro (" + hex(id, 4) + ")";
    }
    for (const MacroRef& macro : context.macros) {
        if (macro.address == id) {
            return "Macro \"" + macro.name + "\" (" + hex(id, 4) + ")";
        }
    }
    return "Macro at " + hex(id, 4) + " (no such macro on the device)";
}

// Names as typed: lower case, '-' and '_' as spaces.
std::string typed_form(std::string_view text) {
    // "Page_Down" becomes "page down".
    std::string out;
    for (char c : text) {
        out += (c == '-' || c == '_') ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Functions that have a name but no table of their own.
struct NamedAction {
    std::string_view name;
    std::array<uint8_t, 4> bytes;
};
// "button4" and "back" share their bytes, as do "button5" and "forward", so a reverse lookup by
// bytes finds the first one.
constexpr NamedAction kNamedActions[] = {
    {"disabled", {0x00, 0, 0, 0}},   {"left", {0x01, 0x01, 0, 0}},
    {"right", {0x01, 0x02, 0, 0}},   {"middle", {0x01, 0x04, 0, 0}},
    {"button4", {0x01, 0x08, 0, 0}}, {"button5", {0x01, 0x10, 0, 0}},
    {"back", {0x01, 0x08, 0, 0}},    {"forward", {0x01, 0x10, 0, 0}},
    {"dpi up", {0x04, 1, 0, 0}},     {"dpi down", {0x04, 2, 0, 0}},
    {"dpi cycle", {0x04, 3, 0, 0}},
};

std::optional<uint8_t> key_code_by_name(const std::string& typed) {
    // "space" is accepted besides the table's "space bar".
    if (typed == "space") {
        return 0x2C;
    }
    // The first code whose typed name matches wins, so "win" resolves to 0x88 and never to 0x98.
    for (int code = 1; code < 256; ++code) {
        const std::string name = key_code_name(static_cast<uint8_t>(code));
        if (!name.empty() && typed_form(name) == typed) {
            return static_cast<uint8_t>(code);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::array<uint8_t, 4>> parse_key_action(std::string_view text, std::string& error) {
    // Named actions are tried first, then consumer usages, then modifier and key combinations;
    // typed_form makes "Ctrl+A" the same as "ctrl+a".
    const std::string typed = typed_form(text);
    for (const NamedAction& a : kNamedActions) {
        if (typed == a.name) {
            return a.bytes;
        }
    }
    for (const CodeName& usage : kConsumerUsages) {
        if (typed_form(usage.name) == typed) {
            return std::array<uint8_t, 4>{0x03, static_cast<uint8_t>(usage.code >> 8),
                                          static_cast<uint8_t>(usage.code & 0xFF), 0};
        }
    }
    // Modifiers and up to two keys, joined by '+'.
    constexpr std::string_view kModifiers[] = {"ctrl", "shift", "alt", "win"};
    uint8_t modifiers = 0;
    std::vector<uint8_t> keys;
    size_t start = 0;
    // Splits on '+'. An empty part, as in "ctrl++a" or a trailing '+', is looked up as a key and
    // fails. A repeated modifier sets its bit only once.
    while (start <= typed.size()) {
        const size_t plus = typed.find('+', start);
        const std::string part =
            typed.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        bool is_modifier = false;
        for (int bit = 0; bit < 4; ++bit) {
            if (part == kModifiers[bit]) {
                modifiers |= static_cast<uint8_t>(1 << bit);
                is_modifier = true;
            }
        }
        if (!is_modifier) {
            const auto code = key_code_by_name(part);
            if (!code) {
                error = "no key is called \"" + part + "\" (in \"" + std::string(text) + "\")";
                return std::nullopt;
            }
            keys.push_back(*code);
        }
        if (plus == std::string::npos) {
            break;
        }
        start = plus + 1;
    }
    // "ctrl+a" becomes 02 01 00 04, and "a+b" becomes 02 00 04 05.
    if (keys.empty() || keys.size() > 2) {
        error = "\"" + std::string(text) + "\" must name one or two keys besides the modifiers";
        return std::nullopt;
    }
    // One key stands in the last byte, as the catalogue stores it.
    return keys.size() == 1 ? std::array<uint8_t, 4>{0x02, modifiers, 0, keys[0]}
                            : std::array<uint8_t, 4>{0x02, modifiers, keys[0], keys[1]};
}

namespace {

// A name as typed: lower case, spaces as '-'.
std::string typed_name(std::string_view name) {
    // "Page Down" becomes "page-down".
    std::string out = typed_form(name);
    for (char& c : out)
        if (c == ' ') c = '-';
    return out;
}

// Builds a candidate name that key_action_name still checks by parsing it back. Modifier bytes
// above 0x0F, and keyboard actions with an empty last byte, get no name, because parse_key_action
// always fills the last byte.
std::string key_action_name_unchecked(const std::array<uint8_t, 4>& a) {
    for (const NamedAction& n : kNamedActions) {
        if (n.bytes == a) return typed_name(n.name);
    }
    if (a[0] == 0x03 && a[3] == 0) {
        const std::string_view name = find_name(kConsumerUsages, a[1] << 8 | a[2]);
        return name.empty() ? std::string() : typed_name(name);
    }
    if (a[0] != 0x02 || a[1] > 0x0F || a[3] == 0) return {};
    constexpr std::string_view kModifiers[] = {"ctrl", "shift", "alt", "win"};
    std::string text;
    for (int bit = 0; bit < 4; ++bit) {
        if (a[1] & (1 << bit)) text += std::string(kModifiers[bit]) + "+";
    }
    for (const uint8_t code : {a[2], a[3]}) {
        if (code == 0) continue;
        const std::string name = key_code_name(code);
        if (name.empty()) return {};
        text += typed_name(name) + "+";
    }
    // Drops the trailing '+'; text is not empty here because the last byte is non-zero and has a
    // name.
    text.pop_back();
    return text;
}

}  // namespace

std::optional<uint8_t> parse_key_code(std::string_view text) {
    return key_code_by_name(typed_form(text));
}

std::string key_code_typed_name(uint8_t code) {
    const std::string name = key_code_name(code);
    if (name.empty()) return {};
    const auto back = parse_key_code(name);
    // 0x98 is also named "Win" but parses back to 0x88, so it gets no typed name.
    return back && *back == code ? typed_name(name) : std::string();
}

std::string key_action_name(const std::array<uint8_t, 4>& action) {
    // Returns an empty string unless the name parses back to the same four bytes: 01 10 00 00
    // gives "button5", while 01 08 00 00 gives "button4" and never "back".
    std::string name = key_action_name_unchecked(action);
    std::string error;
    const auto back = name.empty() ? std::nullopt : parse_key_action(name, error);
    return back && *back == action ? name : std::string();
}

std::string key_code_name(uint8_t code) {
    // The ranges cover letters, digits, F1 to F24 and numeric pad 1 to 9. 0x3C gives "F3" and 0x6A
    // gives "F15"; other codes go to the table, which gives an empty string when the code is
    // unknown.
    if (code >= 0x04 && code <= 0x1D) {
        return std::string(1, static_cast<char>('A' + code - 0x04));
    }
    if (code >= 0x1E && code <= 0x26) {
        return std::string(1, static_cast<char>('1' + code - 0x1E));
    }
    if (code == 0x27) {
        return "0";
    }
    if (code >= 0x3A && code <= 0x45) {
        return "F" + std::to_string(code - 0x3A + 1);
    }
    if (code >= 0x68 && code <= 0x73) {
        return "F" + std::to_string(code - 0x68 + 13);
    }
    if (code >= 0x59 && code <= 0x61) {
        return std::to_string(code - 0x59 + 1) + " (numeric pad)";
    }
    return std::string(find_name(kKeyNames, code));
}

std::string describe_key_action(const std::array<uint8_t, 4>& a, const KeyMeaningContext& context) {
    const int type = a[0];
    switch (type) {
        case 0x00:
            return "Disabled";
        case 0x01: {
            const std::string_view name = find_name(kMouseButtons, a[1]);
            // A mask with no name is shown in hex, so 0x03 gives "Mouse button 0x03".
            return name.empty() ? "Mouse button " + hex(a[1]) : std::string(name);
        }
        case 0x02:
            return keyboard_meaning(a[1], a[2], a[3]);
        case 0x03: {
            const int usage = a[1] << 8 | a[2];
            const std::string_view name = find_name(kConsumerUsages, usage);
            return name.empty() ? "Consumer control " + hex(usage, 4)
                                : "Consumer control: " + std::string(name);
        }
        case 0x05:
        case 0x0C:
        case 0x0E:
            return "Device function " + hex(type);
        case 0x06:
            return fire_key_meaning(a, context);
        case 0x0B: {
            // Presets 0-6 plus the keep-left bit; 7 plays the same preset as 6.
            if ((a[1] & ~0x10) > 7) {
                return "Fire macro (unknown preset " + hex(a[1]) + ")";
            }
            // 0x17 shows preset 7 with keep left, and so does 0x16.
            const int preset = (a[1] & 0x07) > 6 ? 6 : (a[1] & 0x07);
            std::string text = "Fire macro preset " + std::to_string(preset + 1) + ", mode " +
                               std::to_string(a[2]) + ", value " + hex(a[3]);
            return (a[1] & 0x10) ? text + ", keep left" : text;
        }
        case 0x10:
            return macro_meaning(a, context);
        default:
            break;
    }
    // Types the switch does not handle are looked up among the variant types; a type outside that
    // table, or a variant out of range, is reported as Unknown.
    for (const VariantType& v : kVariantTypes) {
        if (v.type == type) {
            const int variant = a[1] & v.mask;
            if (variant < v.first || variant > v.last) {
                break;
            }
            return "Device function " + hex(type) + ", variant " +
                   std::to_string(variant - v.first + 1);
        }
    }
    return "Unknown (type " + hex(type) + ")";
}

}  // namespace quollctl
