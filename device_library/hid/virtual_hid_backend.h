#pragma once

#include <string>

#include "hid_device.h"

namespace quoll::hid {

// HID interfaces played by simulators over Unix-domain sockets in one
// directory: every `*.sock` file is one interface, listed in bytewise name
// order.
class VirtualHidBackend final : public HidBackend {
public:
    explicit VirtualHidBackend(std::string directory);

    std::vector<std::string> enumerate() override;
    std::unique_ptr<HidDevice> open(const std::string& path) override;

private:
    std::string directory_;
};

}  // namespace quoll::hid
