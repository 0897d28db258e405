#pragma once

#include <string>

#include "device_snapshot.h"

namespace quollctl {

// `show` output. Profiles, DPI levels, key tables, keys, fire-key entries,
// fire macros and macros are numbered from 1 in both forms, as `set` takes them.
std::string snapshot_text(const DeviceSnapshot& snapshot);
std::string snapshot_json(const DeviceSnapshot& snapshot);

// `macro list` output.
std::string macros_text(const std::vector<DeviceMacro>& macros);
std::string macros_json(const std::vector<DeviceMacro>& macros);

std::string hex_bytes(const uint8_t* bytes, size_t count);
std::string colour_hex(const Rgb& c);
const char* layout_name(int layout);

}  // namespace quollctl
