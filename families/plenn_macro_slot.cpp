/*
 * Handles the raw bytes of a keyboard macro slot: testing for empty, reading and storing the
 * big-endian UTF-16 name, and converting a macro file's event stream into the keyboard's. Key
 * events are rewritten to keyboard usages, and anything without one makes the whole macro
 * unplayable.
 */
#include "families/plenn_macro_slot.h"

#include <algorithm>
#include <optional>

#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_steps.h"

namespace families {

namespace {

constexpr std::uint8_t kTerminator = 0x00;

// The program's codes of the modifier keys and the keyboard usages they stand for.
constexpr std::pair<std::uint8_t, std::uint8_t> kModifierKeys[] = {
    {0x81, 0xE0}, {0x82, 0xE1}, {0x84, 0xE2}, {0x88, 0xE3},
    {0x91, 0xE4}, {0x92, 0xE5}, {0x94, 0xE6}, {0x98, 0xE7},
};

// The keyboard usage a key event of the macro files sends; none for the
// program's own keys (Fn, the lighting key, media keys) and unknown codes.
std::optional<std::uint8_t> KeyboardUsage(std::uint8_t code) {
    // For example, the program's 0x84 becomes usage 0xE2.
    if (code >= 0x04 && code <= 0x73) return code;  // letters to F24: usages already
    if (code == 0x75 || code == 0x77 || code == 0x9C || (code >= 0xE0 && code <= 0xE7)) return code;
    for (const auto& [own, usage] : kModifierKeys)
        if (code == own) return usage;
    return std::nullopt;
}

}  // namespace

bool PlennMacroSlot::IsEmpty() const {
    const auto zero = [](std::uint8_t b) { return b == 0; };
    return std::all_of(name.begin(), name.end(), zero) &&
           std::all_of(events.begin(), events.end(), zero);
}

std::u16string PlennMacroSlot::Name() const {
    std::u16string text;
    // Reads units high byte first, so bytes 0x00 0x41 give u'A'. It stops at the first zero unit,
    // after at most 16 units.
    for (std::size_t i = 0; i < name.size(); i += 2) {
        const auto unit = static_cast<char16_t>(name[i] << 8 | name[i + 1]);
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

void PlennMacroSlot::SetName(std::u16string_view text) {
    name.fill(0);
    // Longer text is cut to 16 units; the bytes after it stay zero from the fill.
    const std::size_t units = std::min(text.size(), kPlennMacroNameUnits);
    for (std::size_t i = 0; i < units; ++i) {
        name[2 * i] = static_cast<std::uint8_t>(text[i] >> 8);
        name[2 * i + 1] = static_cast<std::uint8_t>(text[i]);
    }
}

PlennMacroFit ConvertPlennMacroEvents(std::span<const std::uint8_t> fileEvents,
                                      std::array<std::uint8_t, kPlennMacroEventBytes>& events) {
    using namespace key_macro;
    // Output is built apart from `events`, so a refused macro leaves the slot unchanged.
    std::vector<std::uint8_t> out;
    out.reserve(fileEvents.size() + 1);
    std::size_t p = 0;
    bool terminated = false;
    while (p < fileEvents.size() && !terminated) {
        const std::uint8_t code = fileEvents[p];
        const std::size_t length = MacroEventLength(code);
        // MacroEventLength gives each event's size from its first byte; an event running past the
        // input refuses the whole macro.
        if (p + length > fileEvents.size()) return PlennMacroFit::Unplayable;  // an event cut off
        std::array<std::uint8_t, 3> event{};                                   // no event is longer
        std::copy_n(fileEvents.begin() + static_cast<std::ptrdiff_t>(p), length, event.begin());
        switch (code) {
            case kTerminator:
                // The terminator is copied and ends the loop; any bytes after it are ignored.
                terminated = true;
                break;
            case kEventEnd:
            case kEventLoop:
            case kStepDelay:
            case kStepModifierPress:
            case kStepModifierRelease:
                break;
            case kStepKeyPress:
            case kStepKeyRelease: {
                // Only the key byte at offset 1 is translated; the other bytes of the event are
                // copied unchanged.
                const std::optional<std::uint8_t> usage = KeyboardUsage(event[1]);
                if (!usage) return PlennMacroFit::Unplayable;
                event[1] = *usage;
                break;
            }
            default:  // mouse buttons, pointer movement, anything unknown
                return PlennMacroFit::Unplayable;
        }
        for (std::size_t i = 0; i < length; ++i) out.push_back(event[i]);
        p += length;
    }
    // The appended terminator counts toward the size. For example, 143 event bytes without one
    // become 144 and fit, while 144 become 145 and are TooLong.
    if (!terminated) out.push_back(kTerminator);
    if (out.size() > events.size()) return PlennMacroFit::TooLong;
    // Zeroing first leaves every byte after the converted events at zero.
    events.fill(0);
    std::copy(out.begin(), out.end(), events.begin());
    return PlennMacroFit::Ok;
}

}  // namespace families
