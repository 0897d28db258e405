#pragma once
// The mouse's macros as the program knows them. The list itself lives in the
// Quoll model (QuollModel::deviceMacros), filled by every read; this is the
// reload after a macro was added to or deleted from the mouse.

#include <string>
#include <vector>

#include "mouse/quoll_model.h"
#include "shell/device_api.h"

namespace key_macro {

using DeviceMacroList = std::vector<mouse::DeviceMacro>;

// Asks the mouse for macro 0, 1, 2, ... until it answers no more.
DeviceMacroList ReloadDeviceMacros(const shell::QuollEntryPoints& api);

// The name in a device macro's header (big-endian UTF-16, zero padded).
std::u16string DeviceMacroName(const mouse::DeviceMacro& macro);

// Letter case ignored (ASCII letters, as the mouse's names are compared).
bool SameDeviceMacroName(std::u16string_view a, std::u16string_view b);

}  // namespace key_macro
