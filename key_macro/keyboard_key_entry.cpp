/*
 * Turns the bytes of a keyboard key entry into readable text: a modifier byte with a key becomes
 * prefixes plus the key name, and any other pair becomes a two-key chord. Consumer key codes are
 * named from a fixed table.
 */
#include "key_macro/keyboard_key_entry.h"

#include <array>

#include "key_macro/key_catalogue.h"

namespace key_macro {
namespace {

// The table's first entry belongs to this code, so code 0xA3 reads index 3, "Play/Pause ".
constexpr std::uint8_t kFirstConsumerKey = 0xA0;

// Trailing blanks are the keyboard's own.
constexpr std::array<std::string_view, 24> kConsumerKeyNames = {
    "Scan Next Track",
    "Scan Previous Track",
    "Stop",
    "Play/Pause ",
    "Mute",
    "Bass Boost",
    "Loudness",
    "Volume Increment",
    "Volume Decrement",
    "Bass Increment",
    "Bass Decrement",
    "Treble Increment",
    "Treble Decrement",
    "Media Select",
    "Mail",
    "Calculator",
    "My Computer",
    "WWW Search ",
    "WWW Home",
    "WWW Back",
    "WWW Forward",
    "WWW Stop",
    "WWW Refresh",
    "WWW Favorites",
};

constexpr std::pair<std::uint8_t, std::string_view> kModifierPrefixes[] = {
    {kModifierCtrl, "Ctrl+"},
    {kModifierShift, "Shift+"},
    {kModifierAlt, "Alt+"},
    {kModifierWin, "Win+"},
};

}  // namespace

std::string KeyboardKeyEntryCaption(std::uint8_t first, std::uint8_t second) {
    std::string caption;
    // A first byte in this range holds modifier bits; the prefixes are added in the order Ctrl,
    // Shift, Alt, Win, whatever order the bits were set in.
    if (first >= 0x81 && first <= 0x8F) {
        for (const auto& [bit, prefix] : kModifierPrefixes)
            if (first & bit) caption += prefix;
        caption += KeyCodeName(second);
        return caption;
    }
    // Any other first byte is a key of its own, giving a chord caption like "first+second".
    caption = KeyCodeName(first);
    caption += '+';
    caption += KeyCodeName(second);
    return caption;
}

std::string_view KeyboardConsumerKeyName(std::uint8_t code) {
    // Codes below 0xA0 or at 0xB8 and above give an empty view, so the index never leaves the
    // table.
    if (code < kFirstConsumerKey || code >= kFirstConsumerKey + kConsumerKeyNames.size()) return {};
    return kConsumerKeyNames[code - kFirstConsumerKey];
}

}  // namespace key_macro
