/*
 * Keeps one vendor/product ID pair per family, filled from halvaneit::kFamilies on first use.
 * Reads and writes go through atomics so workers can read while the UI thread sets them. Only rows
 * marked configurable accept new values, and resetToDefaults refills every row from the table.
 */
#include "shell/family_device_ids.h"

#include <array>

namespace shell {
namespace {

struct Slot {
    std::atomic<int> vid{0};
    std::atomic<int> pid{0};
};

using Slots = std::array<Slot, halvaneit::kFamilies.size()>;

void fillWithTableIds(Slots& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i].vid = halvaneit::kFamilies[i].vendorId;
        table[i].pid = halvaneit::kFamilies[i].productId;
    }
}

// One slot per family, by number - 1; only those with configurable IDs change.
Slots& slots() {
    static Slots table;
    // Static local initialisation runs once even with concurrent first callers, so the table is
    // filled before any slot is handed out.
    static const bool filled = (fillWithTableIds(table), true);
    (void)filled;
    return table;
}

Slot* configurableSlotOf(DeviceFamily family) {
    const halvaneit::FamilyRow* row = familyRow(family);
    if (!row || !row->configurableIds) return nullptr;
    // Rows are numbered from 1: family number 3 uses slot 2.
    return &slots()[static_cast<std::size_t>(row->number - 1)];
}

}  // namespace

DeviceIds FamilyDeviceIds::get(DeviceFamily family) {
    const halvaneit::FamilyRow* row = familyRow(family);
    // An unknown family gets IDs 0 and 0.
    if (!row) return {};
    const Slot& slot = slots()[static_cast<std::size_t>(row->number - 1)];
    return {slot.vid.load(), slot.pid.load()};
}

void FamilyDeviceIds::setVendorId(DeviceFamily family, int vid) {
    if (Slot* slot = configurableSlotOf(family)) slot->vid = vid;
}

void FamilyDeviceIds::setProductId(DeviceFamily family, int pid) {
    if (Slot* slot = configurableSlotOf(family)) slot->pid = pid;
}

void FamilyDeviceIds::resetToDefaults() { fillWithTableIds(slots()); }

}  // namespace shell
