#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "hid_device.h"

namespace quoll::hid {

// The configuration interface of a mouse, opened twice: feature reports go
// through `command`, input reports are read from `notification`.
struct OpenedInterface {
    std::shared_ptr<HidDevice> command;
    std::shared_ptr<HidDevice> notification;  // null when the second open failed
    int input_report_length = 0;
};

// The controller's configuration interface is the one with 8-byte feature
// reports; the mouse's other collections share its VID and PID.
constexpr uint16_t kConfigFeatureReportLength = 8;
// No more interfaces than this are looked at.
constexpr int kMaxInterfaces = 128;

// Asked about a matching interface, through its command handle, before it
// is taken; false passes it over (another family's controller with our IDs).
using InterfaceCheck = std::function<bool(const std::shared_ptr<HidDevice>& command)>;

// First interface in enumeration order whose VID and PID equal the low 16
// bits of vid and pid, whose feature reports are 8 bytes long and that the
// check, when given, accepts.
std::optional<OpenedInterface> open_matching_interface(HidBackend& backend, int vid, int pid,
                                                       const InterfaceCheck& check = {});

}  // namespace quoll::hid
