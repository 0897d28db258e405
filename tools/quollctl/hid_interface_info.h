#pragma once

#include <cstdint>
#include <string>

namespace quollctl {

// One HID interface as `list` shows it. Report lengths count the report ID
// byte; -1 when unknown.
struct HidInterfaceInfo {
    std::string path;
    uint16_t vid = 0;
    uint16_t pid = 0;
    int feature_report_length = -1;
    int input_report_length = -1;
    std::string name;
    int open_errno = 0;  // hidraw: why opening the node failed, 0 when it opened

    // The device library talks to the collection with 8-byte feature reports;
    // the mouse's other collections share its IDs.
    bool is_configuration_interface() const { return feature_report_length == 8; }
};

}  // namespace quollctl
