#pragma once

#include <string>

#include "hidraw_scan.h"

namespace quollctl {

// When no device opened: the hidraw nodes with this VID and PID that exist
// but that this user may not open. Empty when there are none, i.e. when "no
// device" is the right thing to say.
std::vector<std::string> denied_hidraw_nodes(uint16_t vid, uint16_t pid,
                                             const std::string& sysfs_class, const std::string& dev,
                                             const NodeOpenProbe& probe);

// The message that names the nodes and the udev rule that grants access.
std::string permission_message(const std::vector<std::string>& nodes);

}  // namespace quollctl
