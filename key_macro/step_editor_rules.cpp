/*
 * Input rules for the step editor that hold no state. They read a typed number, clamp it to a
 * mode's range, and turn a released virtual key into the two texts and the value key mode shows.
 */
#include "key_macro/step_editor_rules.h"

#include <array>
#include <charconv>
#include <limits>

#include "key_macro/key_catalogue.h"

namespace key_macro {

namespace {

// The hooks report window messages by their numbers.
constexpr unsigned kKeyUp = 0x0101;
constexpr unsigned kSysKeyUp = 0x0105;

struct ModifierKey {
    unsigned virtualKey;
    std::string_view name;
    int bit;  // as in the keyboard's modifier byte
};
// Left and right are told apart only for Win.
constexpr std::array<ModifierKey, 8> kModifierKeys{{
    {0x5B, "LWin", 0x08},
    {0x5C, "RWin", 0x80},
    {0xA0, "Shift", 0x02},
    {0xA1, "Shift", 0x02},
    {0xA2, "Control", 0x01},
    {0xA3, "Control", 0x01},
    {0xA4, "Alt", 0x04},
    {0xA5, "Alt", 0x04},
}};

}  // namespace

// Only an optional '-' and the digits after it reach from_chars, so "42px" reads 42 while "-", ""
// and "abc" read 0. A digit run too long even for long long reads as the int limit of its sign.
int LeadingDecimal(std::string_view text) {
    std::size_t end = 0;
    if (end < text.size() && text[end] == '-') ++end;
    const std::size_t digitsAt = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == digitsAt) return 0;
    long long value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
    if (error == std::errc::result_out_of_range)
        return text[0] == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // A value that fits long long but not int is clamped in the same way.
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// With -128..127, "300" gives "127", "-5" gives nothing, and "x" reads 0 and gives nothing.
std::optional<std::string> KeptWithin(std::string_view text, int low, int high) {
    const int value = LeadingDecimal(text);
    if (value > high) return std::to_string(high);
    if (value < low) return std::to_string(low);
    return std::nullopt;
}

std::optional<std::string> KeptInRange(int mode, std::string_view text) {
    switch (mode) {
        case kStepEditorMovement:
            return KeptWithin(text, kMovementMin, kMovementMax);
        case kStepEditorDelay:
            return KeptWithin(text, 0, kDelayMax);
        default:
            return std::nullopt;
    }
}

KeyCapture CaptureReleasedKey(unsigned virtualKey) {
    // Modifiers are matched first, so 0xA1 gives Shift, the marker and bit 0x02 rather than a
    // catalogue code.
    for (const ModifierKey& modifier : kModifierKeys)
        if (modifier.virtualKey == virtualKey)
            return {std::string(modifier.name), std::string(kModifierMarker), modifier.bit};
    // Any other key gets VirtualKeyToKeyCode's code and the name the catalogue gives that code.
    const std::uint8_t code = VirtualKeyToKeyCode(virtualKey);
    return {std::string(KeyCodeName(code)), std::string(), code};
}

bool IsKeyRelease(unsigned message) { return message == kKeyUp || message == kSysKeyUp; }

}  // namespace key_macro
