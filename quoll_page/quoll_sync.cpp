/*
 * Moves settings between the mouse library and a QuollModel, with each library call going through
 * callEntry and 0 counting as success. ReadAll first clears the three lists that are rebuilt by
 * appending. It then retries the bulk read and fills each part of the model with its own getter
 * calls. The layout it reads decides whether there is a third key table, ten or seven fire
 * records, and the light-strip parts. Write maps one request kind to the setter calls for that
 * part, taking values from the model and, for DPI, keys and strip colours, from the request.
 */
#include "quoll_page/quoll_sync.h"

#include "quoll_page/quoll_write_kind.h"

namespace quoll_page {

using shell::callEntry;

namespace {
// The longest macro the mouse's macro area can hold.
constexpr int kMacroDataCapacity = QUOLL_MACRO_DATA_SIZE;
// A transfer that failed midway is tried again before the mouse is called unusable.
constexpr int kReadAttempts = 3;
}  // namespace

// Returns the library's code unchanged; 0 means the device was opened.
int QuollSync::Open(int vid, int pid, int optionFlag) const {
    return callEntry(api_.InitMCUDevice_Quoll, vid, pid, optionFlag);
}

// Returns nonzero only when the bulk read fails. Later getter failures leave their parts at
// defaults or at earlier values, and the result is still 0.
int QuollSync::ReadAll(QuollModel& model, int keyCount) const {
    model.deviceMacros.clear();
    model.fireMacros.clear();
    model.stripEffects.clear();

    int layout = model.layout;
    int result = -1;
    // Up to three tries; success or QUOLL_E_UNEXPECTED ends the loop at once.
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        result = callEntry(api_.ReadDeviceData_Quoll, &layout);
        if (result == 0 || result == QUOLL_E_UNEXPECTED) break;
    }
    if (result != 0) return result;
    // Any layout code other than strip becomes classic, so ProfileCount and the branches below see
    // only the two known layouts.
    model.layout = layout == kLayoutStrip ? kLayoutStrip : kLayoutClassic;

    // The profile is taken only if the getter succeeds and it is in range, e.g. 2 on the strip
    // layout (two profiles) leaves currentProfile as it was.
    int profile = 0;
    if (callEntry(api_.Devcie_Get_Key_Mode_Quoll, &profile) == 0 && profile >= 0 &&
        profile < model.ProfileCount())
        model.currentProfile = profile;

    ReadDeviceMacros(model);
    ReadRapidFire(model);
    // Tables 0 and 1 exist on both layouts; the strip branch empties table 2 so no buttons from an
    // earlier classic read remain.
    ReadKeyTable(model, 0, keyCount);
    ReadKeyTable(model, 1, keyCount);
    if (model.layout == kLayoutStrip) {
        model.keyTables[2].clear();
        // Seven fire records here and ten on classic, the same indices RecordsOf hands out: 0..6
        // and 0..9.
        ReadFireMacros(model, 7);
        unsigned char level = 0, enable = 0, test = 0;
        if (callEntry(api_.Device_Get_Uart_Led_Voice_Control_Quoll, &level, &enable, &test) == 0)
            model.stripSound = {level, enable, test};
    } else {
        ReadKeyTable(model, 2, keyCount);
        ReadFireMacros(model, 10);
    }
    // These results are not used; a failed part simply keeps what its reader left.
    ReadDpi(model);
    ReadReportRate(model.reportRate);
    ReadLighting(model);
    if (model.layout == kLayoutStrip) ReadStrip(model);
    std::array<unsigned char, 8> modeData{};
    // The LED mode bytes are replaced only when the read succeeds.
    if (callEntry(api_.Devcie_Get_Led_Mode_Data_Quoll, modeData.data()) == 0)
        model.ledModeData = modeData;
    return 0;
}

// Macros are fetched by index from 0 until the getter fails. One capacity-sized buffer is reused,
// and each macro keeps only its first length bytes.
void QuollSync::ReadDeviceMacros(QuollModel& model) const {
    model.deviceMacros.clear();
    std::vector<unsigned char> data(kMacroDataCapacity);
    for (int index = 0;; ++index) {
        DeviceMacro macro;
        int address = 0, length = 0;
        static_assert(sizeof(macro.header) == QUOLL_MACRO_HEADER_SIZE);
        if (callEntry(api_.Device_Get_Macro_Data_Quoll, index, macro.header.data(), data.data(),
                      &address, &length) != 0)
            break;
        // A negative or oversized length would make assign read outside the buffer, so it ends the
        // list instead.
        if (length < 0 || length > kMacroDataCapacity) break;
        macro.events.assign(data.begin(), data.begin() + length);
        macro.id = address;
        model.deviceMacros.push_back(std::move(macro));
    }
}

// Stops at the first failing entry; later entries keep their earlier values, and rapidFireContinue
// is not touched.
void QuollSync::ReadRapidFire(QuollModel& model) const {
    for (int entry = 0; entry < kRapidFireEntries; ++entry) {
        int count = 0, interval = 0;
        if (callEntry(api_.Device_Get_Fire_Key_Data_Quoll, entry, &count, &interval) != 0) break;
        RapidFireEntry& e = model.rapidFire[static_cast<std::size_t>(entry)];
        e.countCode = count;
        e.interval = interval;
    }
}

// The library counts profiles and buttons from 1, the table from 0: profile 0, number 1 is stored
// as index 0. On failure the table holds only the slots read so far.
bool QuollSync::ReadKeyTable(QuollModel& model, int profile, int keyCount) const {
    KeyTable& table = model.keyTables[static_cast<std::size_t>(profile)];
    table.clear();
    for (int number = 1; number <= keyCount; ++number) {
        unsigned char b0 = 0, b1 = 0, b2 = 0, b3 = 0;
        if (callEntry(api_.Devcie_Get_Macro_Key_Quoll, profile + 1, number, &b0, &b1, &b2, &b3) !=
            0)
            return false;
        table.push_back(KeySlot{KeyAction{b0, b1, b2, b3}, number - 1});
    }
    return true;
}

// Stops at the first failure, so fireMacros may be shorter than count; Record then gives nullopt
// for the missing indices.
void QuollSync::ReadFireMacros(QuollModel& model, int count) const {
    model.fireMacros.clear();
    for (int index = 0; index < count; ++index) {
        FireMacro fire;
        int p1 = 0, p2 = 0;
        if (callEntry(api_.Device_Get_Fire_Macro_Data_Quoll, index, fire.record.data(), &p1, &p2,
                      &fire.c0, &fire.c1, &fire.c2) != 0)
            break;
        // The library's ints are kept as 8-bit values.
        fire.p1 = static_cast<std::uint8_t>(p1);
        fire.p2 = static_cast<std::uint8_t>(p2);
        model.fireMacros.push_back(fire);
    }
}

// A failed current-level or count read is remembered in ok, but the levels are still fetched. A
// failing level ends the list early, so dpiLevels may hold fewer than seven and Level can return
// nullptr.
bool QuollSync::ReadDpi(QuollModel& model) const {
    bool ok = callEntry(api_.Device_Get_Current_CPI_Gear_Quoll, &model.currentDpiLevel) == 0;
    ok = callEntry(api_.Device_Get_Number_CPI_Quoll, &model.dpiCount) == 0 && ok;
    model.dpiLevels.clear();
    for (int index = 0; index < kDpiLevels; ++index) {
        DpiLevel level;
        unsigned char r = 0, g = 0, b = 0;
        if (callEntry(api_.Device_Get_CPI_Value_Quoll, index, &level.value) != 0 ||
            callEntry(api_.Device_Get_CPI_Color_Quoll, index, &r, &g, &b) != 0)
            return false;
        level.red = r;
        level.green = g;
        level.blue = b;
        model.dpiLevels.push_back(level);
    }
    return ok;
}

bool QuollSync::ReadReportRate(int& rate) const {
    int code = 0;
    // On failure the caller's rate stays unchanged.
    if (callEntry(api_.Devcie_Get_Report_Rate_Quoll, &code) != 0) return false;
    rate = code;
    return true;
}

void QuollSync::ReadLighting(QuollModel& model) const {
    int speed = 0, flag = 0;
    // Unlike the readers above, a failure resets speed and flag to 0 rather than keeping old
    // values.
    if (callEntry(api_.Device_Get_LED_Breath_Rate_Quoll, &speed, &flag) != 0) speed = flag = 0;
    model.lightingSpeed = speed;
    model.lightingAllOrHalf = flag;
    int mode = 0;
    if (callEntry(api_.Device_Get_LED_Breath_Mode_Quoll, &mode) != 0) mode = 0;
    model.lightingMode = mode;
}

// All 32 effects are always pushed and marked present, and one whose read fails holds zeros.
void QuollSync::ReadStrip(QuollModel& model) const {
    model.stripEffects.clear();
    for (int index = 0; index < kStripEffects; ++index) {
        unsigned char e0 = 0, e1 = 0, e2 = 0;
        if (callEntry(api_.Devcie_Get_Uart_Led_Data_Quoll, index, &e0, &e1, &e2) != 0)
            e0 = e1 = e2 = 0;
        model.stripEffects.push_back(StripEffect{true, e0, e1, e2});
    }
    int off = 0;
    // The library reports an off flag, so 0 means the LEDs are on.
    if (callEntry(api_.Devcie_Get_LED_Power_Quoll, &off) == 0) model.ledPower = off == 0;
}

// Kinds with nothing to send return true.
bool QuollSync::Write(const QuollWriteRequest& request, const QuollModel& model) const {
    switch (request.kind) {
        case WRITE_PROFILE:
            return callEntry(api_.Devcie_Set_Key_Mode_Quoll, model.currentProfile) == 0;
        case WRITE_DPI:
            return WriteDpi(request, model);
        case WRITE_KEY: {
            // Only the current profile's table is searched; a slot index that is not found sends
            // nothing and returns true.
            const KeyTable& table = model.keyTables[static_cast<std::size_t>(model.currentProfile)];
            for (const KeySlot& slot : table)
                if (slot.index == request.keySlotBeingWritten)
                    return WriteKey(KeySlotWrite{model.currentProfile, slot});
            return true;
        }
        case WRITE_FIRE_KEY_1:
        case WRITE_FIRE_KEY_2:
        case WRITE_FIRE_KEY_3: {
            // The results of these key writes are ignored; only the entry's count and interval
            // decide the return value.
            for (const KeySlotWrite& write : request.rapidFireSlots) WriteKey(write);
            const RapidFireEntry& entry =
                model.rapidFire[static_cast<std::size_t>(request.rapidFireEntry)];
            return callEntry(api_.Device_Set_Fire_Key_Data_Quoll, request.rapidFireEntry,
                             entry.countCode, entry.interval) == 0;
        }
        case WRITE_REPORT_RATE:
            return callEntry(api_.Devcie_Set_Report_Rate_Quoll, model.reportRate) == 0;
        case WRITE_LIGHTING: {
            bool ok = true;
            // A light strip keeps its own speed; only the mode applies there.
            if (model.layout == kLayoutClassic)
                ok = callEntry(api_.Device_Set_LED_Breath_Rate_Quoll, model.lightingSpeed,
                               model.lightingAllOrHalf) == 0;
            return callEntry(api_.Device_Set_LED_Breath_Mode_Quoll, model.lightingMode) == 0 && ok;
        }
        case WRITE_STRIP_COLOUR: {
            // The index is checked against the effects read, since a model read on the classic
            // layout has none.
            if (request.stripIndex < 0 ||
                request.stripIndex >= static_cast<int>(model.stripEffects.size()))
                return false;
            const StripEffect& e = model.stripEffects[static_cast<std::size_t>(request.stripIndex)];
            return callEntry(api_.Devcie_Set_Uart_Led_Data_Quoll, request.stripIndex, e.e0, e.e1,
                             e.e2) == 0;
        }
        case WRITE_STRIP_SOUND:
            return callEntry(api_.Device_Set_Uart_Led_Voice_Control_Quoll, model.stripSound[0],
                             model.stripSound[1], model.stripSound[2]) == 0;
        case WRITE_LED_POWER:
            return callEntry(api_.Devcie_Set_LED_Power_Quoll, model.ledPower ? 1 : 0) == 0;
        default:
            return true;
    }
}

// Current level and count are always sent. With dpiLevelBeingWritten 3, Level(3) is sent as
// library index 2. With -1, or a level that was never read, only the first two calls happen.
bool QuollSync::WriteDpi(const QuollWriteRequest& request, const QuollModel& model) const {
    bool ok = callEntry(api_.Device_Set_Current_CPI_Gear_Quoll, model.currentDpiLevel) == 0;
    ok = callEntry(api_.Device_Set_Number_CPI_Quoll, model.dpiCount) == 0 && ok;
    if (request.dpiLevelBeingWritten == -1) return ok;
    const DpiLevel* level = model.Level(request.dpiLevelBeingWritten);
    if (!level) return ok;
    const int index = request.dpiLevelBeingWritten - 1;
    ok = callEntry(api_.Device_Set_CPI_Value_Quoll, index, level->value) == 0 && ok;
    ok = callEntry(api_.Device_Set_CPI_Color_Quoll, index, static_cast<unsigned char>(level->red),
                   static_cast<unsigned char>(level->green),
                   static_cast<unsigned char>(level->blue)) == 0 &&
         ok;
    return ok;
}

// Both numbers are 1-based for the library: profile 0, slot index 4 goes out as profile 1, button
// 5.
bool QuollSync::WriteKey(const KeySlotWrite& write) const {
    const KeyAction& a = write.slot.action;
    return callEntry(api_.Devcie_Set_Macro_Key_Quoll, write.profile + 1, write.slot.index + 1, a.type,
                     a.p1, a.p2, a.p3) == 0;
}

}  // namespace quoll_page
