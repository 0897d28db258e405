#pragma once

#include <string>

#include "family_device.h"

namespace vortelinctl {

// `show` output: profiles, DPI levels, tables and keys numbered from 1, as
// `set` takes them.
std::string settings_text(const FamilyDevice& device, const DeviceSettings& s);
std::string settings_json(const FamilyDevice& device, const DeviceSettings& s);

std::string colour_text(Colour c);  // "#rrggbb"

}  // namespace vortelinctl
