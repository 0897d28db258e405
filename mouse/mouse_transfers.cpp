/*
 * Moves the shared mouse settings between a MouseModel and the device through the entry-point
 * table; each method wraps one or a few calls made via callEntry, where 0 means success. Reads
 * fill the model's fields, and their loops stop at the first failing call. Writes take their
 * values from the model and report success as a bool. The device numbers profiles, buttons and DPI
 * levels differently from the model, so several methods shift indices by one.
 */
#include "mouse/mouse_transfers.h"

namespace mouse {

using shell::callEntry;

namespace {
// The longest macro any of these mice's macro areas can hold.
constexpr int kMacroDataCapacity = QUOLL_MACRO_DATA_SIZE;
}  // namespace

int MouseTransfers::Open(int vid, int pid, int optionFlag) const {
    return callEntry(api_.InitMCUDevice, vid, pid, optionFlag);
}

void MouseTransfers::ReadKeyMode(MouseModel& model) const {
    // The profile changes only when the call succeeds and names a table the model has; e.g. 2 on a
    // two-profile model keeps the old profile.
    int profile = 0;
    if (callEntry(api_.Devcie_Get_Key_Mode, &profile) == 0 && profile >= 0 &&
        profile < model.ProfileCount())
        model.currentProfile = profile;
}

void MouseTransfers::ReadDeviceMacros(MouseModel& model) const {
    model.deviceMacros.clear();
    // One buffer sized for the largest macro is reused for every index; only the first length
    // bytes are copied out.
    std::vector<unsigned char> data(kMacroDataCapacity);
    // Macros are read by index until the device call fails or reports a length outside
    // 0..capacity; no other bound ends the loop.
    for (int index = 0;; ++index) {
        DeviceMacro macro;
        int address = 0, length = 0;
        static_assert(sizeof(macro.header) == QUOLL_MACRO_HEADER_SIZE);
        if (callEntry(api_.Device_Get_Macro_Data, index, macro.header.data(), data.data(),
                      &address, &length) != 0)
            break;
        if (length < 0 || length > kMacroDataCapacity) break;
        macro.events.assign(data.begin(), data.begin() + length);
        macro.id = address;
        model.deviceMacros.push_back(std::move(macro));
    }
}

void MouseTransfers::ReadRapidFire(MouseModel& model) const {
    for (int entry = 0; entry < kRapidFireEntries; ++entry) {
        int count = 0, interval = 0;
        // A failed entry stops the loop and leaves that entry and the later ones as they were in
        // the model.
        if (callEntry(api_.Device_Get_Fire_Key_Data, entry, &count, &interval) != 0) break;
        RapidFireEntry& e = model.rapidFire[static_cast<std::size_t>(entry)];
        e.countCode = count;
        e.interval = interval;
    }
}

bool MouseTransfers::ReadKeyTable(MouseModel& model, int profile, int keyCount) const {
    KeyTable& table = model.keyTables[static_cast<std::size_t>(profile)];
    // The table is cleared first, so a failure midway leaves only the buttons read so far.
    table.clear();
    for (int number = 1; number <= keyCount; ++number) {
        unsigned char b0 = 0, b1 = 0, b2 = 0, b3 = 0;
        // The device numbers profiles and buttons from 1: profile 0, button 3 is requested as 1, 3
        // and stored as slot index 2.
        if (callEntry(api_.Devcie_Get_Macro_Key, profile + 1, number, &b0, &b1, &b2, &b3) != 0)
            return false;
        table.push_back(KeySlot{KeyAction{b0, b1, b2, b3}, number - 1});
    }
    return true;
}

void MouseTransfers::ReadFireMacros(MouseModel& model, int count) const {
    // Reading stops at the first failing index, so fireMacros may hold fewer than count entries.
    model.fireMacros.clear();
    for (int index = 0; index < count; ++index) {
        FireMacro fire;
        int p1 = 0, p2 = 0;
        if (callEntry(api_.Device_Get_Fire_Macro_Data, index, fire.record.data(), &p1, &p2,
                      &fire.c0, &fire.c1, &fire.c2) != 0)
            break;
        // The adjustments arrive as ints; only their low byte is kept.
        fire.p1 = static_cast<std::uint8_t>(p1);
        fire.p2 = static_cast<std::uint8_t>(p2);
        model.fireMacros.push_back(fire);
    }
}

bool MouseTransfers::ReadDpi(MouseModel& model) const {
    bool ok = callEntry(api_.Device_Get_Current_CPI_Gear, &model.currentDpiLevel) == 0;
    // Both calls run even if the first fails; ok collects both results.
    ok = callEntry(api_.Device_Get_Number_CPI, &model.dpiCount) == 0 && ok;
    model.dpiLevels.clear();
    // All seven levels are read whatever dpiCount says; a failure returns false at once, leaving
    // dpiLevels with the levels read before it.
    for (int index = 0; index < kDpiLevels; ++index) {
        DpiLevel level;
        unsigned char r = 0, g = 0, b = 0;
        if (callEntry(api_.Device_Get_CPI_Value, index, &level.value) != 0 ||
            callEntry(api_.Device_Get_CPI_Color, index, &r, &g, &b) != 0)
            return false;
        level.red = r;
        level.green = g;
        level.blue = b;
        model.dpiLevels.push_back(level);
    }
    return ok;
}

bool MouseTransfers::ReadReportRate(int& rate) const {
    int code = 0;
    if (callEntry(api_.Devcie_Get_Report_Rate, &code) != 0) return false;
    // rate is left untouched when the call fails.
    rate = code;
    return true;
}

bool MouseTransfers::WriteKeyMode(const MouseModel& model) const {
    return callEntry(api_.Devcie_Set_Key_Mode, model.currentProfile) == 0;
}

bool MouseTransfers::WriteDpi(int level, const MouseModel& model) const {
    bool ok = callEntry(api_.Device_Set_Current_CPI_Gear, model.currentDpiLevel) == 0;
    ok = callEntry(api_.Device_Set_Number_CPI, model.dpiCount) == 0 && ok;
    // Both -1 and a level with no entry in dpiLevels stop after the current level and count,
    // returning their result.
    if (level == -1) return ok;
    const DpiLevel* values = model.Level(level);
    if (!values) return ok;
    // The device indexes levels from 0: level 3 is sent as index 2; each call runs even after an
    // earlier one failed.
    const int index = level - 1;
    ok = callEntry(api_.Device_Set_CPI_Value, index, values->value) == 0 && ok;
    ok = callEntry(api_.Device_Set_CPI_Color, index, static_cast<unsigned char>(values->red),
                   static_cast<unsigned char>(values->green),
                   static_cast<unsigned char>(values->blue)) == 0 &&
         ok;
    return ok;
}

bool MouseTransfers::WriteKey(const KeySlotWrite& write) const {
    const KeyAction& a = write.slot.action;
    // Profile and slot are sent 1-based: profile 0, slot index 4 goes out as 1 and 5.
    return callEntry(api_.Devcie_Set_Macro_Key, write.profile + 1, write.slot.index + 1, a.type,
                     a.p1, a.p2, a.p3) == 0;
}

bool MouseTransfers::WriteCurrentKey(int slotIndex, const MouseModel& model) const {
    const KeyTable& table = model.keyTables[static_cast<std::size_t>(model.currentProfile)];
    // Only the first slot with that index is written.
    for (const KeySlot& slot : table)
        if (slot.index == slotIndex) return WriteKey(KeySlotWrite{model.currentProfile, slot});
    return true;
}

bool MouseTransfers::WriteRapidFire(int entry, const std::vector<KeySlotWrite>& slots,
                                    const MouseModel& model) const {
    for (const KeySlotWrite& write : slots) WriteKey(write);
    const RapidFireEntry& values = model.rapidFire[static_cast<std::size_t>(entry)];
    return callEntry(api_.Device_Set_Fire_Key_Data, entry, values.countCode, values.interval) == 0;
}

bool MouseTransfers::WriteFireMacros(const std::vector<int>& indices, const MouseModel& model) const {
    for (const int index : indices) {
        // An index outside the model stops the loop; earlier indices have already been written.
        if (index < 0 || index >= static_cast<int>(model.fireMacros.size())) return false;
        const FireMacro& fire = model.fireMacros[static_cast<std::size_t>(index)];
        if (callEntry(api_.Device_Set_Fire_Macro_Data, index, fire.record.data(), static_cast<int>(fire.p1),
                      static_cast<int>(fire.p2), fire.c0, fire.c1, fire.c2) != 0)
            return false;
    }
    return true;
}

bool MouseTransfers::WriteReportRate(const MouseModel& model) const {
    return callEntry(api_.Devcie_Set_Report_Rate, model.reportRate) == 0;
}

}  // namespace mouse
