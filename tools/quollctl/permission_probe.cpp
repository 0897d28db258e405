/*
 * Works out why no device could be opened. denied_hidraw_nodes scans the hidraw nodes through the
 * given sysfs class folder and dev folder, letting the probe try to open each one. It keeps the
 * nodes that match the VID and PID and whose open failed with a permission error.
 * permission_message turns that list into text naming the nodes and the udev rule that grants
 * access.
 */
#include "permission_probe.h"

#include <cerrno>

namespace quollctl {

std::vector<std::string> denied_hidraw_nodes(uint16_t vid, uint16_t pid,
                                             const std::string& sysfs_class, const std::string& dev,
                                             const NodeOpenProbe& probe) {
    std::vector<std::string> denied;
    for (const HidInterfaceInfo& info : scan_hidraw(sysfs_class, dev, probe)) {
        // Only EACCES and EPERM count. A matching node that opened, or that failed for any other
        // reason, is left out, so an empty result means the caller should report that no device
        // was found.
        if (info.vid == vid && info.pid == pid &&
            (info.open_errno == EACCES || info.open_errno == EPERM)) {
            denied.push_back(info.path);
        }
    }
    return denied;
}

std::string permission_message(const std::vector<std::string>& nodes) {
    std::string list;
    for (const std::string& node : nodes) {
        // Joins the paths with ", ", so {"/dev/hidraw3", "/dev/hidraw4"} becomes "/dev/hidraw3,
        // /dev/hidraw4". An empty list leaves empty parentheses in the message.
        list += (list.empty() ? "" : ", ") + node;
    }
    return "a Quoll device is connected (" + list +
           ") but this user may not open it: permission denied.\n"
           "Install the udev rule 70-vortelin.rules into /etc/udev/rules.d or "
           "/usr/lib/udev/rules.d (cmake --install puts it under <prefix>/lib/udev/rules.d), "
           "then run 'sudo udevadm control --reload && sudo udevadm trigger' or plug the mouse in "
           "again.";
}

}  // namespace quollctl
