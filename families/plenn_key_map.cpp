#include "families/plenn_key_map.h"

#include <cstdio>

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

std::string Hex(std::uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

}  // namespace

std::string PlennKeyName(std::size_t position) {
    char name[8];
    std::snprintf(name, sizeof name, "KB_%02X", static_cast<unsigned>(position & 0xFF));
    return name;
}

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
    if (code >= kFirstModifier && code < kFirstModifier + kModifierNames.size())
        return kModifierNames[code - kFirstModifier];
    // A code no table names still shows, so that a key never looks unassigned.
    return Hex(code);
}

std::uint8_t PlennFactoryCode(std::size_t position) {
    if (position >= kPlennModifierRow && position < kPlennFnRow)
        return static_cast<std::uint8_t>(kFirstModifier + (position - kPlennModifierRow));
    if ((position >= kFirstKey && position <= kLastKey) || position == kApplicationKey)
        return static_cast<std::uint8_t>(position);
    return 0;
}

void DecodePlennTable(const PlennTable& table, PlennKeyMap& keys) {
    for (std::size_t p = 0; p < table.size(); ++p) {
        const auto record = keys.find(PlennKeyName(p));
        if (record == keys.end()) continue;
        record->second.code = table[p];
        record->second.caption = PlennCodeCaption(table[p], record->second.type);
    }
}

void EncodePlennTable(const PlennKeyMap& keys, PlennTable& table) {
    for (std::size_t p = 0; p < table.size(); ++p)
        if (const auto record = keys.find(PlennKeyName(p)); record != keys.end()) table[p] = record->second.code;
}

}  // namespace families
