#pragma once

#include <string>
#include <vector>

#include "hid_interface_info.h"

namespace quollctl {

// The interfaces of a virtual HID bus directory: every `.sock` file, in
// bytewise name order, described by the descriptor frame the device sends
// first on a new connection. Sockets that do not answer are left out.
std::vector<HidInterfaceInfo> scan_virtual_bus(const std::string& directory);

}  // namespace quollctl
