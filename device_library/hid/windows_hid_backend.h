#pragma once

#include "hid_device.h"

namespace quoll::hid {

// The HID interfaces Windows lists under the HID device-interface class.
// Paths are the interfaces' device paths in UTF-8.
class WindowsHidBackend final : public HidBackend {
public:
    // At most kMaxInterfaces entries, one per interface index; an index
    // without an interface is an empty string, and the list ends at the first
    // interface whose device path cannot be obtained.
    std::vector<std::string> enumerate() override;
    // Opened for reading and writing, shared with other openers, overlapped
    // so that a blocked input read can be woken.
    std::unique_ptr<HidDevice> open(const std::string& path) override;
};

}  // namespace quoll::hid
