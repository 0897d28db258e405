#pragma once
// What a button's four-byte assignment means to the user: its caption, and
// the program's one-byte key codes with their names and the conversion from
// the virtual-key codes that the kit's input hooks report.

#include <cstdint>
#include <string>
#include <string_view>

#include "mouse/quoll_model.h"

namespace key_macro {

// Modifier bits of a keyboard assignment (the HID modifier byte's order).
inline constexpr std::uint8_t kModifierCtrl = 0x01;
inline constexpr std::uint8_t kModifierShift = 0x02;
inline constexpr std::uint8_t kModifierAlt = 0x04;
inline constexpr std::uint8_t kModifierWin = 0x08;

// The caption of an assignment in the interface language (empty for a record
// the program does not know). Captioning a rapid-fire key stores its
// interval and continue flag in the matching rapid-fire entries, and a fire
// macro its value, so that a read refreshes them; the device's macros give
// the names of macro assignments.
std::string KeyActionCaption(const mouse::KeyAction& action, mouse::MouseModel& model);

// True when the interface language is the one whose keyboard moves letters
// (its name equals the text of *200); asked again on every call.
bool LettersMoved();

// The key code of a virtual key; 0 when it has none.
std::uint8_t VirtualKeyToKeyCode(unsigned virtualKey);
std::uint8_t VirtualKeyToKeyCode(unsigned virtualKey, bool lettersMoved);

// The name of a key code; empty when it has none.
std::string_view KeyCodeName(std::uint8_t code);
std::string_view KeyCodeName(std::uint8_t code, bool lettersMoved);

}  // namespace key_macro
