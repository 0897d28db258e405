/*
 * Builds compile-time tables that turn virtual keys into the program's one-byte key codes and key
 * codes into names. Each table has a normal variant and a letters-moved variant, chosen by the
 * interface language. KeyActionCaption dispatches on an assignment's type byte. Keyboard,
 * consumer, rapid-fire and macro records get captions of their own, while fire-macro records and
 * all other types are matched against the caption rows. Captions are localisation keys looked up
 * through shell::Localisation. Captioning rapid-fire and fire-macro records writes into the model,
 * so the model passed in must be the one that the device read fills.
 */
#include "key_macro/key_catalogue.h"

#include <array>
#include <utility>

#include "key_macro/macro_name.h"
#include "kit/core/ui_attributes.h"
#include "shell/localisation.h"

namespace key_macro {
namespace {

using mouse::KeyAction;
using mouse::MouseModel;

// ---- Virtual keys -------------------------------------------------------

struct KeyRange {
    unsigned firstVirtualKey;
    unsigned lastVirtualKey;
    // The code of firstVirtualKey. Each later key in the range gets the next code.
    std::uint8_t firstCode;
};

// The i-th key of a range gets firstCode + i. For example, 0x43, the third key of the first range,
// gets 0x04 + 2 = 0x06. Both bounds are inclusive.
constexpr KeyRange kVirtualKeyRanges[] = {
    {0x41, 0x5A, 0x04},  // A-Z
    {0x31, 0x39, 0x1E},  // 1-9
    {0x70, 0x7B, 0x3A},  // F1-F12
    {0x7C, 0x87, 0x68},  // F13-F24
    {0x61, 0x69, 0x59},  // numeric pad 1-9
};

// These are applied after the ranges, so an entry here overrides a range value for the same
// virtual key.
constexpr std::pair<unsigned, std::uint8_t> kVirtualKeys[] = {
    {0x30, 0x27}, {0x60, 0x62},  // 0 and numeric pad 0 come after 9
    {0x6A, 0x55}, {0x6B, 0x57}, {0x6C, 0x58}, {0x6D, 0x56}, {0x6E, 0x63}, {0x6F, 0x54},
    {0x08, 0x2A}, {0x09, 0x2B}, {0x0C, 0x9C}, {0x0D, 0x28}, {0x13, 0x48}, {0x14, 0x39},
    {0x1B, 0x29}, {0x20, 0x2C},
    {0x21, 0x4B}, {0x22, 0x4E}, {0x23, 0x4D}, {0x24, 0x4A},
    {0x25, 0x50}, {0x26, 0x52}, {0x27, 0x4F}, {0x28, 0x51},
    {0x29, 0x77}, {0x2C, 0x46}, {0x2D, 0x49}, {0x2E, 0x4C}, {0x2F, 0x75},
    {0x5D, 0x65}, {0x90, 0x53}, {0x91, 0x47},
    {0xBA, 0x33}, {0xBB, 0x2E}, {0xBC, 0x36}, {0xBD, 0x2D}, {0xBE, 0x37}, {0xBF, 0x38},
    {0xC0, 0x35}, {0xDB, 0x2F}, {0xDC, 0x31}, {0xDD, 0x30}, {0xDE, 0x34},
    // Modifier keys get the program's own codes; the two Alt keys (0xA4,
    // 0xA5) have none, Alt exists only as a modifier bit.
    {0x11, 0x91}, {0x12, 0xE2},
    {0xA0, 0x82}, {0xA1, 0x92}, {0xA2, 0x81}, {0xA3, 0x94}, {0x5B, 0x88}, {0x5C, 0x98},
    // Browser, volume and media keys.
    {0xA6, 0xCA}, {0xA7, 0xCB}, {0xA8, 0xCD}, {0xA9, 0xCC}, {0xAA, 0xC8}, {0xAB, 0xCE},
    {0xAC, 0xC9}, {0xAD, 0xC4}, {0xAE, 0xC6}, {0xAF, 0xC5},
    {0xB0, 0xC0}, {0xB1, 0xC1}, {0xB2, 0xC2}, {0xB3, 0xC3}, {0xB4, 0xC7}, {0xB5, 0xD1},
};

// Where the keyboard of the letter-moving language puts its keys.
constexpr std::pair<unsigned, std::uint8_t> kMovedVirtualKeys[] = {
    {0x41, 0x14}, {0x51, 0x04}, {0x57, 0x1D}, {0x5A, 0x1A}, {0x4D, 0x33},
    {0xBC, 0x10}, {0xBE, 0x36}, {0xBF, 0x37}, {0xC0, 0x34}, {0xDF, 0x38},
};

using CodeTable = std::array<std::uint8_t, 256>;

// The order matters: the ranges, then the single keys, then the moved overrides, each overwriting
// what came before. A virtual key in no list stays 0, which callers read as having no code.
constexpr CodeTable BuildVirtualKeyTable(bool moved) {
    CodeTable table{};
    for (const KeyRange& range : kVirtualKeyRanges)
        for (unsigned vk = range.firstVirtualKey; vk <= range.lastVirtualKey; ++vk)
            table[vk] = static_cast<std::uint8_t>(range.firstCode + (vk - range.firstVirtualKey));
    for (const auto& [vk, code] : kVirtualKeys) table[vk] = code;
    if (moved)
        for (const auto& [vk, code] : kMovedVirtualKeys) table[vk] = code;
    return table;
}

// Both variants are built at compile time, so a lookup is plain indexing.
constexpr CodeTable kVirtualKeyTable = BuildVirtualKeyTable(false);
constexpr CodeTable kMovedVirtualKeyTable = BuildVirtualKeyTable(true);

// ---- Key names ----------------------------------------------------------

constexpr std::pair<std::uint8_t, std::string_view> kKeyNames[] = {
    {0x04, "A"}, {0x05, "B"}, {0x06, "C"}, {0x07, "D"}, {0x08, "E"}, {0x09, "F"}, {0x0A, "G"},
    {0x0B, "H"}, {0x0C, "I"}, {0x0D, "J"}, {0x0E, "K"}, {0x0F, "L"}, {0x10, "M"}, {0x11, "N"},
    {0x12, "O"}, {0x13, "P"}, {0x14, "Q"}, {0x15, "R"}, {0x16, "S"}, {0x17, "T"}, {0x18, "U"},
    {0x19, "V"}, {0x1A, "W"}, {0x1B, "X"}, {0x1C, "Y"}, {0x1D, "Z"},
    {0x1E, "1"}, {0x1F, "2"}, {0x20, "3"}, {0x21, "4"}, {0x22, "5"}, {0x23, "6"}, {0x24, "7"},
    {0x25, "8"}, {0x26, "9"}, {0x27, "0"},
    {0x28, "Enter"}, {0x29, "Esc"}, {0x2A, "Backspace"}, {0x2B, "Tab"}, {0x2C, "Space bar"},
    {0x2D, "OEM_Minus"}, {0x2E, "OEM_Plus"}, {0x2F, "OEM_4"}, {0x30, "OEM_6"}, {0x31, "OEM_5"},
    {0x33, "OEM_1"}, {0x34, "OEM_7"}, {0x35, "OEM_3"}, {0x36, "OEM_Comma"}, {0x37, "OEM_Period"},
    {0x38, "OEM_2"}, {0x39, "Caps Lock"},
    {0x3A, "F1"}, {0x3B, "F2"}, {0x3C, "F3"}, {0x3D, "F4"}, {0x3E, "F5"}, {0x3F, "F6"},
    {0x40, "F7"}, {0x41, "F8"}, {0x42, "F9"}, {0x43, "F10"}, {0x44, "F11"}, {0x45, "F12"},
    {0x46, "Print Screen"}, {0x47, "Scroll Lock"}, {0x48, "Pause"}, {0x49, "Insert"},
    {0x4A, "Home"}, {0x4B, "Page Up"}, {0x4C, "Delete"}, {0x4D, "End"}, {0x4E, "Page Down"},
    {0x4F, "Right Arrow"}, {0x50, "Left Arrow"}, {0x51, "Down Arrow"}, {0x52, "Up Arrow"},
    {0x53, "Num Lock"}, {0x54, "Divide (numeric pad)"}, {0x55, "Multiply (numeric pad)"},
    {0x56, "Subtract (numeric pad)"}, {0x57, "Add (numeric pad)"}, {0x58, "Separator (numeric pad)"},
    {0x59, "1 (numeric pad)"}, {0x5A, "2 (numeric pad)"}, {0x5B, "3 (numeric pad)"},
    {0x5C, "4 (numeric pad)"}, {0x5D, "5 (numeric pad)"}, {0x5E, "6 (numeric pad)"},
    {0x5F, "7 (numeric pad)"}, {0x60, "8 (numeric pad)"}, {0x61, "9 (numeric pad)"},
    {0x62, "0 (numeric pad)"}, {0x63, "Decimal (numeric pad)"}, {0x65, "Applications"},
    {0x68, "F13"}, {0x69, "F14"}, {0x6A, "F15"}, {0x6B, "F16"}, {0x6C, "F17"}, {0x6D, "F18"},
    {0x6E, "F19"}, {0x6F, "F20"}, {0x70, "F21"}, {0x71, "F22"}, {0x72, "F23"}, {0x73, "F24"},
    {0x75, "Help"}, {0x77, "Select"}, {0x7E, "UKB_Fn"}, {0x7F, "UKB_LED"},
    {0x81, "Left Ctrl"}, {0x82, "Left Shift"}, {0x84, "Left Alt"}, {0x88, "Win"},
    {0x91, "Right Ctrl"}, {0x92, "Right Shift"}, {0x94, "Right Alt"}, {0x98, "Win"},
    {0x9C, "Clear"},
};

// These override kKeyNames for the moved layout. Codes not listed here keep their normal name.
constexpr std::pair<std::uint8_t, std::string_view> kMovedKeyNames[] = {
    {0x04, "Q"}, {0x10, "OEM_COMMA"}, {0x14, "A"}, {0x1A, "Z"}, {0x1D, "W"},
    {0x33, "M"}, {0x34, "OEM_3"}, {0x36, "OEM_Period"}, {0x37, "OEM_2"}, {0x38, "OEM_8"},
};

using NameTable = std::array<std::string_view, 256>;

// A code with no listed name keeps an empty view, which KeyCodeName returns as having no name.
constexpr NameTable BuildNameTable(bool moved) {
    NameTable table{};
    for (const auto& [code, name] : kKeyNames) table[code] = name;
    if (moved)
        for (const auto& [code, name] : kMovedKeyNames) table[code] = name;
    return table;
}

constexpr NameTable kNameTable = BuildNameTable(false);
constexpr NameTable kMovedNameTable = BuildNameTable(true);

// ---- Captions -----------------------------------------------------------

constexpr std::uint8_t kTypeKeyboard = 0x02;
constexpr std::uint8_t kTypeConsumer = 0x03;
constexpr std::uint8_t kTypeRapidFire = 0x06;
constexpr std::uint8_t kTypeFireMacro = 0x0B;
constexpr std::uint8_t kTypeMacro = 0x10;

// A record of `type` whose first parameter, masked, equals `p1` reads
// `key`. A mask of 0 takes any first parameter.
struct CaptionRow {
    std::uint8_t type;
    std::uint8_t p1Mask;
    std::uint8_t p1;
    std::string_view key;
};

// Rows are searched in order and the first match wins. A mask of 0 makes the row match any record
// of its type. For example, a fire-macro record with p1 0x13 masks to 0x03 and reads *103.
constexpr CaptionRow kCaptions[] = {
    {0x00, 0x00, 0x00, "*095"},
    {0x01, 0xFF, 0x01, "*054"}, {0x01, 0xFF, 0x02, "*055"}, {0x01, 0xFF, 0x04, "*056"},
    {0x01, 0xFF, 0x08, "*079"}, {0x01, 0xFF, 0x10, "*078"},
    {0x04, 0xFF, 1, "*119"}, {0x04, 0xFF, 2, "*120"}, {0x04, 0xFF, 3, "*121"},
    {0x05, 0x00, 0x00, "*093"},
    {0x07, 0x87, 0x80, "*115"}, {0x07, 0x87, 0x81, "*116"}, {0x07, 0x87, 0x82, "*127"},
    {0x08, 0xFF, 0, "*092"}, {0x08, 0xFF, 1, "*129"},
    {0x09, 0xFF, 0, "*089"}, {0x09, 0xFF, 1, "*090"}, {0x09, 0xFF, 2, "*091"},
    {0x0A, 0xFF, 0, "*125"}, {0x0A, 0xFF, 1, "*126"},
    // Fire-macro presets; bit 4 is the keep-left flag, and 7 reads as 6.
    {kTypeFireMacro, 0xEF, 0, "*100"}, {kTypeFireMacro, 0xEF, 1, "*101"},
    {kTypeFireMacro, 0xEF, 2, "*102"}, {kTypeFireMacro, 0xEF, 3, "*103"},
    {kTypeFireMacro, 0xEF, 4, "*104"}, {kTypeFireMacro, 0xEF, 5, "*105"},
    {kTypeFireMacro, 0xEF, 6, "*106"}, {kTypeFireMacro, 0xEF, 7, "*106"},
    {0x0C, 0x00, 0x00, "*128"},
    {0x0E, 0x00, 0x00, "*094"},
};

// Consumer-page usages of the multimedia, PC and web keys.
constexpr std::pair<std::uint16_t, std::string_view> kConsumerCaptions[] = {
    {0x00B5, "*019"}, {0x00B6, "*020"}, {0x00B7, "*021"}, {0x00CD, "*022"}, {0x00E2, "*023"},
    {0x00E9, "*024"}, {0x00EA, "*025"}, {0x018A, "*027"}, {0x0192, "*028"}, {0x0194, "*029"},
    {0x0221, "*030"}, {0x0223, "*031"}, {0x0224, "*032"}, {0x0225, "*033"}, {0x0226, "*034"},
    {0x0227, "*035"}, {0x022A, "*036"},
};

// Names are joined in this order, so Ctrl comes before Shift, Shift before Alt and Alt before Win
// in a caption.
constexpr std::pair<std::uint8_t, std::string_view> kModifierNames[] = {
    {kModifierCtrl, "Ctrl"}, {kModifierShift, "Shift"}, {kModifierAlt, "Alt"}, {kModifierWin, "Win"},
};

// Position e captions model.rapidFire[e].
constexpr std::string_view kRapidFireCaptions[] = {"*122", "*123", "*124"};

// The built-in fire macro of either memory layout.
constexpr std::uint16_t kBuiltInMacroIds[] = {0x0710, 0x0122};

// Joins the modifier names and then the names of p2 and p3 with '+'. For example, p1 0x03 with p2
// 0 gives Ctrl, Shift and p3's name, because code 0 has no name and is skipped.
std::string KeyboardCaption(const KeyAction& action) {
    // Win+D alone shows the desktop.
    if (action.p1 == kModifierWin && action.p2 == 0x07 && action.p3 == 0)
        return shell::Localisation::LookUp("*099");
    std::string caption;
    // Empty parts are dropped, so a caption never has a doubled or trailing '+'.
    auto append = [&caption](std::string_view part) {
        if (part.empty()) return;
        if (!caption.empty()) caption += '+';
        caption += part;
    };
    for (const auto& [bit, name] : kModifierNames)
        if (action.p1 & bit) append(name);
    append(KeyCodeName(action.p2));
    append(KeyCodeName(action.p3));
    return caption;
}

// The low nibble of p1 picks an entry by its count code, and p2:p3 is a 16-bit interval: p2 0x01
// with p3 0xF4 gives 500. A matching entry takes the interval even when it is 0. In that case the
// search goes on through the other entries and can end with no caption.
std::string RapidFireCaption(const KeyAction& action, MouseModel& model) {
    const int repeat = action.p1 & 0x0F;
    const int interval = action.p2 << 8 | action.p3;
    for (std::size_t e = 0; e < model.rapidFire.size(); ++e) {
        mouse::RapidFireEntry& entry = model.rapidFire[e];
        if (entry.countCode != repeat) continue;
        entry.interval = interval;
        if (interval == 0) continue;
        // The continue flag is 0 only when the high nibble is exactly 1. A p1 of 0x93, for
        // example, gives 1.
        entry.continueFlag = (action.p1 & 0xF0) != 0x10 ? 1 : 0;
        return shell::Localisation::LookUp(kRapidFireCaptions[e]);
    }
    return {};
}

// The built-in ids are checked first, so a device macro that uses the same id still reads as the
// built-in caption.
std::string MacroCaption(const KeyAction& action, const MouseModel& model) {
    // p1 0x07 with p2 0x10 gives 0x0710.
    const int id = action.p1 << 8 | action.p2;
    for (std::uint16_t builtIn : kBuiltInMacroIds)
        if (id == builtIn) return shell::Localisation::LookUp("*130");
    for (const mouse::DeviceMacro& macro : model.deviceMacros)
        if (macro.id == id) return MacroName(macro.header);
    return {};
}

}  // namespace

std::string KeyActionCaption(const KeyAction& action, MouseModel& model) {
    switch (action.type) {
        case kTypeKeyboard:
            return KeyboardCaption(action);
        case kTypeConsumer: {
            // p1 is the high byte of the 16-bit consumer usage.
            const int usage = action.p1 << 8 | action.p2;
            for (const auto& [code, key] : kConsumerCaptions)
                if (code == usage) return shell::Localisation::LookUp(key);
            return {};
        }
        case kTypeRapidFire:
            return RapidFireCaption(action, model);
        case kTypeMacro:
            return MacroCaption(action, model);
        // After storing p3, control goes on to kCaptions, where the masked preset in p1 picks the
        // caption.
        case kTypeFireMacro:
            // The record carries the program-wide fire-macro value, whatever its preset.
            model.fireMacroValue = action.p3;
            break;
        default:
            break;
    }
    // Types without a case above, and the fire macro, are matched here. A record that no row
    // matches yields an empty caption.
    for (const CaptionRow& row : kCaptions)
        if (row.type == action.type && (action.p1 & row.p1Mask) == row.p1)
            return shell::Localisation::LookUp(row.key);
    return {};
}

bool LettersMoved() {
    const std::string language = shell::Localisation::CurrentLanguageName();
    // The language name and the text of *200 are compared with letter case ignored. The empty
    // check runs before the comparison.
    return !language.empty() && kit::EqualsNoCase(language, shell::Localisation::LookUp("*200"));
}

std::uint8_t VirtualKeyToKeyCode(unsigned virtualKey) {
    // Reads the language on every call, which costs a lookup per conversion.
    return VirtualKeyToKeyCode(virtualKey, LettersMoved());
}

std::uint8_t VirtualKeyToKeyCode(unsigned virtualKey, bool lettersMoved) {
    // Virtual keys of 256 and above have no entry and give 0.
    if (virtualKey >= kVirtualKeyTable.size()) return 0;
    return (lettersMoved ? kMovedVirtualKeyTable : kVirtualKeyTable)[virtualKey];
}

std::string_view KeyCodeName(std::uint8_t code) { return KeyCodeName(code, LettersMoved()); }

std::string_view KeyCodeName(std::uint8_t code, bool lettersMoved) {
    // Any uint8_t is a valid index into the 256-entry table, so no bound check is needed.
    return (lettersMoved ? kMovedNameTable : kNameTable)[code];
}

}  // namespace key_macro
