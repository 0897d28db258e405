/*
 * Lists the hidraw nodes in a sysfs class directory, ordered by the number after "hidraw", and
 * builds one HidInterfaceInfo for each node whose device uevent holds a usable HID_ID. For each
 * kept node it parses the report descriptor for the report lengths and then asks the supplied
 * probe whether the matching path under the dev directory opens. Nodes without a usable ID are
 * dropped. A missing or unparsable descriptor leaves both lengths at -1.
 */
#include "hidraw_scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hid/report_descriptor.h"

namespace quollctl {

namespace {

// "hidraw12" gives 12; atoi yields 0 when no digits follow the prefix.
int node_number(const std::string& name) {
    return std::atoi(name.c_str() + std::string("hidraw").size());
}

// HID_ID=0003:00003151:00004010
bool parse_hid_id(const std::string& value, uint16_t& vid, uint16_t& pid) {
    // The vendor must fill exactly the span between the two colons and the product must run to the
    // end, both in hex and at most 0xFFFF; on refusal vid and pid are left untouched.
    const auto first = value.find(':');
    // With no first colon the second search starts at npos too and finds nothing, so the check
    // below refuses it.
    const auto second = value.find(':', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(value.c_str() + first + 1, &end, 16);
    if (end != value.c_str() + second) {
        return false;
    }
    const unsigned long p = std::strtoul(value.c_str() + second + 1, &end, 16);
    if (*end != '\0' || v > 0xFFFF || p > 0xFFFF) {
        return false;
    }
    vid = static_cast<uint16_t>(v);
    pid = static_cast<uint16_t>(p);
    return true;
}

}  // namespace

int open_node_read_write(const std::string& node) {
    // O_NONBLOCK keeps the probe from waiting on the device, and the descriptor is closed at once,
    // so only whether the open succeeds is reported.
    const int fd = open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno;
    }
    close(fd);
    return 0;
}

std::vector<HidInterfaceInfo> scan_hidraw(const std::string& sysfs_class, const std::string& dev,
                                          const NodeOpenProbe& probe) {
    std::vector<std::string> nodes;
    std::error_code ec;
    // A directory that cannot be opened sets ec instead of throwing, and the loop then sees no
    // entries.
    for (const auto& entry : std::filesystem::directory_iterator(sysfs_class, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("hidraw")) {
            nodes.push_back(name);
        }
    }
    std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        return node_number(a) < node_number(b);
    });

    std::vector<HidInterfaceInfo> found;
    for (const std::string& node : nodes) {
        const std::string device = sysfs_class + "/" + node + "/device";
        std::ifstream uevent(device + "/uevent");
        HidInterfaceInfo info;
        bool has_id = false;
        for (std::string line; std::getline(uevent, line);) {
            if (line.starts_with("HID_ID=")) {
                // Each HID_ID line overwrites has_id, so the last such line decides whether the
                // node is kept.
                has_id = parse_hid_id(line.substr(7), info.vid, info.pid);
            } else if (line.starts_with("HID_NAME=")) {
                info.name = line.substr(9);
            }
        }
        if (!has_id) {
            continue;
        }
        std::ifstream rd(device + "/report_descriptor", std::ios::binary);
        if (rd) {
            // Reads the whole descriptor file as raw bytes.
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(rd), {}};
            if (const auto parsed = quoll::hid::ReportDescriptor::parse(bytes)) {
                quoll::hid::ReportLengths lengths = parsed->lengths();
                // A node that carries the configuration collection is described
                // by that collection, as the device library matches it.
                for (const auto& collection : parsed->collections()) {
                    // The first collection with 8-byte feature reports wins; when none has them,
                    // the longest reports of the whole descriptor stand.
                    if (collection.lengths.feature == 8) {
                        lengths = collection.lengths;
                        break;
                    }
                }
                info.feature_report_length = lengths.feature;
                info.input_report_length = lengths.input;
            }
        }
        info.path = dev + "/" + node;
        // 0 from the probe means the node opened; otherwise this holds the errno it reported.
        info.open_errno = probe(info.path);
        found.push_back(std::move(info));
    }
    return found;
}

}  // namespace quollctl
