#pragma once

#include <memory>
#include <string>
#include <vector>

#include "family_device.h"

namespace vortelinctl {

// A device that opened, numbered from 1 in the family table's order.
struct FoundDevice {
    int index = 0;
    std::unique_ptr<FamilyDevice> device;
};

// Opens each family's device in turn; the ones that answer.
std::vector<FoundDevice> find_devices(const shell::DeviceApi& api);

// The family a word names: its name or layout suffix in any case, with '-',
// '_' and ' ' alike ("corvix-driver"); nullptr when none.
const halvaneit::FamilyRow* family_named(const std::string& word);

// The device `choice` picks (empty: the only one), or nullptr with a message
// and the exit code in `code`.
FoundDevice* choose_device(std::vector<FoundDevice>& found, const std::string& choice,
                           int& code, std::string& error);

// When no device answered on hidraw: the message naming the nodes of the
// families' IDs that this user may not open, and the udev rule; else empty.
std::string access_refused_message();

// "1  Quoll  3151:4010" lines, one per device.
std::string device_lines(const std::vector<FoundDevice>& found);

}  // namespace vortelinctl
