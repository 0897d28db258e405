/*
 * Converts between the keyboard's profile-table bytes and the page's per-key records, named by
 * byte position. A code's caption comes from the first table that knows it: the key catalogue,
 * then consumer names, then modifier names, and finally hex. Separate helpers give a cap's short
 * legend and the code each position produced when the keyboard left the factory.
 */
#include "families/plenn_key_map.h"

#include <cstdio>
#include <utility>

#include "key_macro/key_catalogue.h"
#include "key_macro/keyboard_key_entry.h"

namespace families {

namespace {

constexpr std::uint8_t kFirstKey = 0x04;         // A
constexpr std::uint8_t kLastKey = 0x63;          // Keypad .
constexpr std::uint8_t kApplicationKey = 0x65;   // the context-menu key
constexpr std::uint8_t kFirstModifier = 0xE0;    // Left Ctrl
constexpr std::array<const char*, 8> kModifierNames{"Left Ctrl", "Left Shift", "Left Alt", "Left Win",
                                                    "Right Ctrl", "Right Shift", "Right Alt", "Right Win"};

// Legends for the caps whose names are long (symbols as on a US keyboard).
constexpr std::pair<std::uint8_t, const char*> kLegends[] = {
    {0x2C, "Space"}, {0x2D, "-"}, {0x2E, "="}, {0x2F, "["}, {0x30, "]"}, {0x31, "\\"}, {0x33, ";"},
    {0x34, "'"}, {0x35, "`"}, {0x36, ","}, {0x37, "."}, {0x38, "/"}, {0x46, "PrtSc"}, {0x47, "ScrLk"}, {0x4A, "Home"},
    {0x48, "Pause"}, {0x49, "Ins"}, {0x4B, "PgUp"}, {0x4C, "Del"}, {0x4E, "PgDn"}, {0x4F, "\u2192"},
    {0x50, "\u2190"}, {0x51, "\u2193"}, {0x52, "\u2191"}, {0x53, "Num"}, {0x54, "/"}, {0x55, "*"},
    {0x56, "-"}, {0x57, "+"}, {0x58, "Ent"}, {0x59, "1"}, {0x5A, "2"}, {0x5B, "3"}, {0x5C, "4"},
    {0x5D, "5"}, {0x5E, "6"}, {0x5F, "7"}, {0x60, "8"}, {0x61, "9"}, {0x62, "0"}, {0x63, "."},
    {0x65, "Menu"}, {0xE0, "Ctrl"}, {0xE1, "Shift"}, {0xE2, "Alt"}, {0xE3, "Win"}, {0xE4, "Ctrl"},
    {0xE5, "Shift"}, {0xE6, "Alt"}, {0xE7, "Win"}};

// Produces a result such as 0xA5 becomes "0xA5"; the four characters and the terminator fit the
// 8-byte buffer.
std::string Hex(std::uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

}  // namespace

// The mask keeps the text within the buffer. For example, position 200 gives "KB_C8".
std::string PlennKeyName(std::size_t position) {
    char name[8];
    std::snprintf(name, sizeof name, "KB_%02X", static_cast<unsigned>(position & 0xFF));
    return name;
}

// type is reset first, so code 0 returns an empty caption with kPlennNameNone.
std::string PlennCodeCaption(std::uint8_t code, int& type) {
    type = kPlennNameNone;
    if (code == 0) return {};
    if (const std::string_view name = key_macro::KeyCodeName(code); !name.empty()) {
        type = kPlennNameKey;
        return std::string(name);
    }
    if (const std::string_view name = key_macro::KeyboardConsumerKeyName(code); !name.empty()) {
        type = kPlennNameOwn;
        // Some consumer names carry a trailing blank.
        std::string text(name);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    type = kPlennNameOther;
    // Reached only when neither earlier table named the code. For example, 0xE5 gives index 5,
    // "Right Shift".
    if (code >= kFirstModifier && code < kFirstModifier + kModifierNames.size())
        return kModifierNames[code - kFirstModifier];
    // A code no table names still shows, so that a key never looks unassigned.
    return Hex(code);
}

// Searches kLegends in order for the code; a code not listed keeps its caption.
std::string PlennKeyLegend(std::uint8_t code, const std::string& caption) {
    // A one-character caption is its own legend (letters that move with the
    // language among them).
    if (caption.size() > 1)
        for (const auto& [known, legend] : kLegends)
            if (known == code) return legend;
    return caption;
}

// Positions 184-191 map to 0xE0-0xE7, so 186 gives 0xE2. Positions 0x04-0x63 and 0x65 produce
// their own value. Every other position gives 0, including the Fn row 192-215.
std::uint8_t PlennFactoryCode(std::size_t position) {
    if (position >= kPlennModifierRow && position < kPlennFnRow)
        return static_cast<std::uint8_t>(kFirstModifier + (position - kPlennModifierRow));
    if ((position >= kFirstKey && position <= kLastKey) || position == kApplicationKey)
        return static_cast<std::uint8_t>(position);
    return 0;
}

// Each position is looked up by its "KB_" name; positions without a record are skipped, and the
// caption and type are recomputed from the byte.
void DecodePlennTable(const PlennTable& table, PlennKeyMap& keys) {
    for (std::size_t p = 0; p < table.size(); ++p) {
        const auto record = keys.find(PlennKeyName(p));
        if (record == keys.end()) continue;
        record->second.code = table[p];
        record->second.caption = PlennCodeCaption(table[p], record->second.type);
    }
}

// Only positions that have a record are written; every other byte keeps what the table held.
void EncodePlennTable(const PlennKeyMap& keys, PlennTable& table) {
    for (std::size_t p = 0; p < table.size(); ++p)
        if (const auto record = keys.find(PlennKeyName(p)); record != keys.end()) table[p] = record->second.code;
}

}  // namespace families
