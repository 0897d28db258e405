#include "shell/family_device_ids.h"

#include <array>

namespace shell {
namespace {

struct Slot {
    std::atomic<int> vid{FamilyDeviceIds::kCommonVendorId};
    std::atomic<int> pid{FamilyDeviceIds::kSharedProductId};
};

// Quoll, Tarsel, Vimbra.
std::array<Slot, 3>& configurable() {
    static std::array<Slot, 3> slots;
    return slots;
}

Slot* slotOf(DeviceFamily family) {
    switch (family) {
        case DeviceFamily::Quoll:
            return &configurable()[0];
        case DeviceFamily::Tarsel:
            return &configurable()[1];
        case DeviceFamily::Vimbra:
            return &configurable()[2];
        default:
            return nullptr;
    }
}

}  // namespace

DeviceIds FamilyDeviceIds::get(DeviceFamily family) {
    switch (family) {
        case DeviceFamily::Plenn:
            return {kCommonVendorId, kPlennProductId};
        case DeviceFamily::Corvix:
        case DeviceFamily::CorvixDriver:
            return {kCommonVendorId, kCorvixProductId};
        default:
            break;
    }
    if (Slot* slot = slotOf(family)) return {slot->vid.load(), slot->pid.load()};
    return {};
}

void FamilyDeviceIds::setVendorId(DeviceFamily family, int vid) {
    if (Slot* slot = slotOf(family)) slot->vid = vid;
}

void FamilyDeviceIds::setProductId(DeviceFamily family, int pid) {
    if (Slot* slot = slotOf(family)) slot->pid = pid;
}

void FamilyDeviceIds::resetToDefaults() {
    for (Slot& slot : configurable()) {
        slot.vid = kCommonVendorId;
        slot.pid = kSharedProductId;
    }
}

}  // namespace shell
