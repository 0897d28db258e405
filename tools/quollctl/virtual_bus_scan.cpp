/*
 * Finds the virtual HID interfaces in a directory. It collects the `.sock` file names, sorts them
 * bytewise, then connects to each and keeps only those whose first frame decodes as a descriptor.
 * One timeout from the environment bounds both the connect, through a send timeout on the socket,
 * and the read of the descriptor frame, through an absolute deadline.
 */
#include "virtual_bus_scan.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "hid/virtual_hid_frame.h"

namespace quollctl {

namespace {

// A device that never accepts, or accepts but never speaks (or trickles),
// must not hang `list`: connecting and the whole descriptor frame get the
// libraries' own bound.
std::optional<HidInterfaceInfo> describe(const std::string& path) {
    const auto timeout = quoll::hid::VirtualBusTimeouts::from_environment().open;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    sockaddr_un address{};
    // sun_path needs room for the terminating NUL, so a path as long as the field is refused
    // rather than cut short.
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    // Bounds a connect() that waits for room in a full queue.
    const auto ms = timeout.count();
    // Splits the millisecond count into seconds and microseconds; for example, 2500 ms gives 2 s
    // and 500000 µs.
    const timeval bound{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);

    std::optional<HidInterfaceInfo> info;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // The deadline was fixed before connecting, so time spent in connect counts against the
        // read as well.
        const auto frame = quoll::hid::read_frame(fd, deadline);
        if (frame && frame->kind == quoll::hid::FrameKind::Descriptor) {
            if (const auto descriptor = quoll::hid::decode_descriptor(frame->payload)) {
                HidInterfaceInfo i;
                i.path = path;
                i.vid = descriptor->vendor_id;
                i.pid = descriptor->product_id;
                i.feature_report_length = descriptor->feature_report_length;
                i.input_report_length = descriptor->input_report_length;
                i.name = descriptor->product_name;
                info = i;
            }
        }
    }
    // Reached on every path once socket succeeded, whether or not a descriptor was read.
    close(fd);
    return info;
}

}  // namespace

std::vector<HidInterfaceInfo> scan_virtual_bus(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        // The length test rejects a file named just ".sock".
        if (name.size() > 5 && name.ends_with(".sock")) {
            names.push_back(name);
        }
    }
    // Bytewise order, as every library on the bus enumerates.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });

    std::vector<HidInterfaceInfo> found;
    for (const std::string& name : names) {
        if (auto info = describe(directory + "/" + name)) {
            found.push_back(std::move(*info));
        }
    }
    return found;
}

}  // namespace quollctl
