#include "virtual_bus_scan.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace quollctl {

namespace {

// A device that accepts but never speaks must not hang `list`.
constexpr int kDescriptorTimeoutMs = 1000;

bool read_exactly(int fd, uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = recv(fd, out + done, count - done, 0);
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::optional<HidInterfaceInfo> describe(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    timeval timeout{kDescriptorTimeoutMs / 1000, (kDescriptorTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    std::optional<HidInterfaceInfo> info;
    uint8_t header[4];
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        read_exactly(fd, header, sizeof header) && header[0] == 'D') {
        std::vector<uint8_t> payload(le16(header + 2));
        if (payload.size() >= 8 && read_exactly(fd, payload.data(), payload.size())) {
            HidInterfaceInfo i;
            i.path = path;
            i.vid = le16(&payload[0]);
            i.pid = le16(&payload[2]);
            i.feature_report_length = le16(&payload[4]);
            i.input_report_length = le16(&payload[6]);
            i.name.assign(payload.begin() + 8, payload.end());
            info = i;
        }
    }
    close(fd);
    return info;
}

}  // namespace

std::vector<HidInterfaceInfo> scan_virtual_bus(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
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
