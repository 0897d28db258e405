#pragma once

#include <map>
#include <mutex>
#include <string>

#include "hid_device.h"
#include "virtual_hid_frame.h"

namespace quoll::hid {

// HID interfaces played by simulators over the sockets of one directory:
// every `*.sock` socket that answers with its descriptor is one interface,
// listed in bytewise name order. On Windows the sockets are reached through
// the bus relay (virtual_bus_socket.h).
class VirtualHidBackend final : public HidBackend {
public:
    explicit VirtualHidBackend(std::string directory,
                               VirtualBusTimeouts timeouts = VirtualBusTimeouts::from_environment());
    ~VirtualHidBackend() override;
    VirtualHidBackend(const VirtualHidBackend&) = delete;
    VirtualHidBackend& operator=(const VirtualHidBackend&) = delete;

    // Leaves out files that are no sockets, sockets nobody listens on and
    // peers that do not send their descriptor in time, so that no number of
    // them hides a device behind them. The peers are asked all at once.
    std::vector<std::string> enumerate() override;
    // nullptr when the peer cannot be reached or sends no valid descriptor in
    // time. A connection opened by the last enumeration is reused.
    std::unique_ptr<HidDevice> open(const std::string& path) override;

private:
    struct Probed {
        BusSocket fd = kNoBusSocket;
        DescriptorInfo info;
    };
    void close_probed();

    std::string directory_;
    VirtualBusTimeouts timeouts_;
    std::mutex probed_mutex_;
    std::map<std::string, Probed> probed_;  // by path, until opened
};

}  // namespace quoll::hid
