#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hid_interface_info.h"

namespace quollctl {

// Tries to open a device node for reading and writing, closes it again and
// returns 0 or the errno of the failure. Tests replace it.
using NodeOpenProbe = std::function<int(const std::string& node)>;
int open_node_read_write(const std::string& node);

// The hidraw nodes of this machine: vendor and product from each node's
// `device/uevent` (HID_ID=bus:0000VVVV:0000PPPP), report lengths from its
// report descriptor, and whether `/dev/<node>` opens. Sorted by node number.
// `sysfs_class` is normally /sys/class/hidraw and `dev` /dev.
std::vector<HidInterfaceInfo> scan_hidraw(const std::string& sysfs_class, const std::string& dev,
                                          const NodeOpenProbe& probe);

}  // namespace quollctl
