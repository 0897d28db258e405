#pragma once
// X keysyms as Windows virtual keys, the way the window kit names the keys
// of its own windows, so that a key recorded anywhere on an X11 desktop
// gets the code it gets in the program's windows.

namespace platform {

// 0 when the keysym has no virtual key.
unsigned virtualKeyOfKeysym(unsigned long keysym);

}  // namespace platform
