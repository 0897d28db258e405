#pragma once
// A macro's name as the mouse keeps it: 16 bytes of big-endian UTF-16,
// zero padded, so at most 8 characters.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace key_macro {

inline constexpr std::size_t kMacroNameChars = 8;
using MacroNameBuffer = std::array<std::uint8_t, 16>;

// The name as UTF-8; stops at the first zero unit.
std::string MacroName(const MacroNameBuffer& buffer);

// Names compare without regard to the letter case of ASCII letters.
bool SameMacroName(std::string_view a, std::string_view b);

}  // namespace key_macro
