#pragma once
// The one table from Qt's key codes to virtual-key codes. Private to the kit.

#include <cstdint>

#include "kit/core/ui_types.h"

namespace kit {

// qtKey is Qt::Key; nativeKeysym the X keysym when known (tells left from
// right modifiers); keypad is true for keys of the number pad. 0 = unknown.
UINT VirtualKeyFromQt(int qtKey, std::uint32_t nativeKeysym, bool keypad);

}  // namespace kit
