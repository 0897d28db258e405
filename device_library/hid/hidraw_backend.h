#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hid_device.h"
#include "hidraw_system.h"

namespace quoll::hid {

// What sysfs tells about an interface without opening it, so that a caller
// can say "this is the device, but you may not open it".
struct HidrawProbe {
    uint16_t bus_type = 0;
    InterfaceCaps caps;  // IDs always; report lengths only when descriptor_read
    bool descriptor_read = false;
};

// The Linux hidraw nodes as a HID bus. Paths are /dev/hidrawN, listed in the
// order of N. One node carries every collection of its USB interface, so the
// report lengths it declares are the longest over all of them.
//
// Devices opened here keep the system calls alive on their own and may outlive
// the backend. A failing device call sets errno to the reason: ENODEV once
// the device is unplugged, ECANCELED after interrupt(), EIO for a short
// transfer.
class HidrawBackend final : public HidBackend {
public:
    HidrawBackend();  // the running system
    explicit HidrawBackend(std::shared_ptr<HidrawSystem> system);

    std::vector<std::string> enumerate() override;
    // Read/write; on failure last_open_error() says why (EACCES: no udev rule).
    std::unique_ptr<HidDevice> open(const std::string& path) override;

    // nullopt when sysfs has no HID identity for the path.
    std::optional<HidrawProbe> probe(const std::string& path);
    // errno of the most recent open() that failed; 0 while none has. A later
    // successful open does not clear it, so a scan over many nodes still tells
    // whether any was refused.
    int last_open_error() const { return last_open_error_; }

private:
    std::shared_ptr<HidrawSystem> system_;
    std::atomic<int> last_open_error_ = 0;
};

}  // namespace quoll::hid
