#pragma once
// Names on the keyboard family's own key table: a two-byte key entry (a
// modified key or a two-key combination) and the consumer keys it stores as
// codes 0xA0-0xB7.

#include <cstdint>
#include <string>
#include <string_view>

namespace key_macro {

// First byte 0x81-0x8F: modifier bits (Ctrl, Shift, Alt, Win) before the
// second byte's key; otherwise both keys' names joined by "+".
std::string KeyboardKeyEntryCaption(std::uint8_t first, std::uint8_t second);

// The name of a consumer key code 0xA0-0xB7; empty for any other code.
std::string_view KeyboardConsumerKeyName(std::uint8_t code);

}  // namespace key_macro
