#pragma once
// The Plenn keyboard's macro slots as the page keeps them: each slot's bytes
// exactly as the keyboard holds them (a 32-byte name of UTF-16 code units,
// high byte first, zero padded, then 144 bytes of events), so that a slot
// the user did not touch goes back byte for byte. An empty slot is all zeros.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace families {

inline constexpr int kPlennMacroSlots = 9;
inline constexpr std::size_t kPlennMacroNameBytes = 32;
inline constexpr std::size_t kPlennMacroNameUnits = kPlennMacroNameBytes / 2;
inline constexpr std::size_t kPlennMacroEventBytes = 144;

struct PlennMacroSlot {
    std::array<std::uint8_t, kPlennMacroNameBytes> name{};
    std::array<std::uint8_t, kPlennMacroEventBytes> events{};

    bool IsEmpty() const;
    // The name up to its first zero unit.
    std::u16string Name() const;
    // Stores `name` (at most kPlennMacroNameUnits units are kept; callers
    // check names before) and zeros the rest of the name bytes.
    void SetName(std::u16string_view name);
    bool operator==(const PlennMacroSlot&) const = default;
};

using PlennMacroSlots = std::array<PlennMacroSlot, kPlennMacroSlots>;

// Why a macro file's events cannot go into a slot.
enum class PlennMacroFit {
    Ok,
    TooLong,     // more than kPlennMacroEventBytes bytes
    Unplayable,  // mouse buttons, pointer movement or a key the keyboard does not send
};

// Converts a macro file's events (see key_macro/macro_steps.h) into the
// keyboard's: the same events, but keys carry keyboard usages, so the
// program's own codes of the modifier keys become 0xE0-0xE7. The events of
// a macro that does not fit are refused whole, never cut; `events` is then
// left as it was.
PlennMacroFit ConvertPlennMacroEvents(std::span<const std::uint8_t> fileEvents,
                                      std::array<std::uint8_t, kPlennMacroEventBytes>& events);

}  // namespace families
