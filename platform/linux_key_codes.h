#pragma once
// Linux input key codes (KEY_A, KEY_LEFTCTRL, ...: a key's place on the
// keyboard) as the Windows virtual keys a US layout gives at that place.

namespace platform {

// 0 when the key has no virtual key.
unsigned virtualKeyOfLinuxKey(unsigned code);

}  // namespace platform
