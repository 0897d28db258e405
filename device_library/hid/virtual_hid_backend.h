#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "hid_device.h"
#include "virtual_hid_frame.h"

namespace quoll::hid {

// How long the host waits for a peer on the virtual bus. A simulator answers
// within microseconds; these bounds only matter for a peer that has stopped
// (or never started) answering, which must not hang a library, a tool or the
// program.
struct VirtualBusTimeouts {
    // Connecting and receiving the descriptor frame. Every enumeration waits
    // this long, once, for all peers that stay silent: short, so that a dead
    // peer costs little at start-up and on every hot-plug, yet far above what
    // a busy machine takes to schedule a simulator's accept.
    std::chrono::milliseconds open{500};
    // Sending one request and receiving its answer. Above the two seconds a
    // simulator may spend on a write to another host that stopped reading,
    // and far above any transfer of ours; a connection that misses it is
    // dropped, so a peer costs this at most once per open.
    std::chrono::milliseconds answer{2000};

    // The defaults, each replaced by VORTELIN_VHID_OPEN_TIMEOUT_MS or
    // VORTELIN_VHID_ANSWER_TIMEOUT_MS when set to a number of milliseconds
    // (1 to 60000): tests with unanswering peers use short ones.
    static VirtualBusTimeouts from_environment();
};

// HID interfaces played by simulators over Unix-domain sockets in one
// directory: every `*.sock` socket that answers with its descriptor is one
// interface, listed in bytewise name order.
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
        int fd = -1;
        DescriptorInfo info;
    };
    void close_probed();

    std::string directory_;
    VirtualBusTimeouts timeouts_;
    std::mutex probed_mutex_;
    std::map<std::string, Probed> probed_;  // by path, until opened
};

}  // namespace quoll::hid
