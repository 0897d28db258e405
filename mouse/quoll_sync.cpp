/*
 * Reads and writes this family's mouse settings. The shared parts go to a MouseTransfers built
 * over the family's entry points; the image read, lighting, light strip and LED calls are made
 * here. ReadAll loads the device's image, retrying, and only then reads each section into the
 * model, choosing tables and counts by layout. Write dispatches on the request kind. When a DPI or
 * lighting edit does not cover everything a write sends, it reads the mouse into a copy, merges
 * the edit and writes the merge.
 */
#include "mouse/quoll_sync.h"

#include "mouse/edited_fields.h"
#include "mouse/mouse_transfers.h"
#include "mouse/quoll_write_kind.h"

namespace mouse {

using shell::callEntry;

namespace {
// A transfer that failed midway is tried again before the mouse is called unusable.
constexpr int kReadAttempts = 3;
}  // namespace

int QuollSync::Open(int vid, int pid, int optionFlag) const {
    return Shared().Open(vid, pid, optionFlag);
}

// A fresh MouseTransfers is built on each call, over the entry points converted from this family's
// table.
MouseTransfers QuollSync::Shared() const { return MouseTransfers(MouseEntriesOf(api_)); }

int QuollSync::ReadAll(QuollModel& model, int keyCount) const {
    // The lists are emptied first, so a failed image read leaves no stale macros, fire macros or
    // strip effects.
    model.deviceMacros.clear();
    model.fireMacros.clear();
    model.stripEffects.clear();

    int layout = model.layout;
    const int result = ReadWholeImage(layout);
    // The layout is known even of a damaged configuration (its repair is checked against it).
    model.layout = layout == kLayoutStrip ? kLayoutStrip : kLayoutClassic;
    // On failure only the lists and layout have changed; every other field keeps its earlier
    // value.
    if (result != 0) return result;

    Shared().ReadKeyMode(model);

    ReadDeviceMacros(model);
    ReadRapidFire(model);
    // These results are ignored; a failing section keeps whatever it managed to read.
    ReadKeyTable(model, 0, keyCount);
    ReadKeyTable(model, 1, keyCount);
    // A strip mouse has two key tables and seven fire macros, and the third table is emptied; the
    // classic layout reads three tables and ten fire macros.
    if (model.layout == kLayoutStrip) {
        model.keyTables[2].clear();
        ReadFireMacros(model, 7);
        unsigned char level = 0, enable = 0, test = 0;
        if (callEntry(api_.Device_Get_Uart_Led_Voice_Control_Quoll, &level, &enable, &test) == 0)
            model.stripSound = {level, enable, test};
    } else {
        ReadKeyTable(model, 2, keyCount);
        ReadFireMacros(model, 10);
    }
    ReadDpi(model);
    ReadReportRate(model.reportRate);
    ReadLighting(model);
    if (model.layout == kLayoutStrip) ReadStrip(model);
    std::array<unsigned char, 8> modeData{};
    if (callEntry(api_.Devcie_Get_Led_Mode_Data_Quoll, modeData.data()) == 0)
        model.ledModeData = modeData;
    return 0;
}

int QuollSync::ReadWholeImage(int& layout) const {
    int result = -1;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        result = callEntry(api_.ReadDeviceData_Quoll, &layout);
        // Success and the unexpected-error code both end the loop at once; other codes are retried
        // up to three times.
        if (result == 0 || result == QUOLL_E_UNEXPECTED) break;
    }
    return result;
}

bool QuollSync::ReadDpiNow(QuollModel& model) const {
    // The reported layout goes to a local, so the model's layout stays as it was.
    int layout = model.layout;
    return ReadWholeImage(layout) == 0 && Shared().ReadDpi(model);
}

bool QuollSync::ReadLightingNow(QuollModel& model) const {
    int layout = model.layout;
    if (ReadWholeImage(layout) != 0) return false;
    ReadLighting(model);
    return true;
}

void QuollSync::ReadDeviceMacros(QuollModel& model) const { Shared().ReadDeviceMacros(model); }

void QuollSync::ReadRapidFire(QuollModel& model) const { Shared().ReadRapidFire(model); }

bool QuollSync::ReadKeyTable(QuollModel& model, int profile, int keyCount) const {
    return Shared().ReadKeyTable(model, profile, keyCount);
}

void QuollSync::ReadFireMacros(QuollModel& model, int count) const {
    Shared().ReadFireMacros(model, count);
}

bool QuollSync::ReadDpi(QuollModel& model) const { return Shared().ReadDpi(model); }

bool QuollSync::ReadReportRate(int& rate) const { return Shared().ReadReportRate(rate); }

void QuollSync::ReadLighting(QuollModel& model) const {
    int speed = 0, flag = 0;
    // A failed rate read zeroes both speed and flag, and a failed mode read gives mode 0, so no
    // earlier lighting values survive.
    if (callEntry(api_.Device_Get_LED_Breath_Rate_Quoll, &speed, &flag) != 0) speed = flag = 0;
    model.lightingSpeed = speed;
    model.lightingAllOrHalf = flag;
    int mode = 0;
    if (callEntry(api_.Device_Get_LED_Breath_Mode_Quoll, &mode) != 0) mode = 0;
    model.lightingMode = mode;
}

void QuollSync::ReadStrip(QuollModel& model) const {
    model.stripEffects.clear();
    // All 32 effects are pushed and marked present; a failing index gets zeros instead of being
    // skipped.
    for (int index = 0; index < kStripEffects; ++index) {
        unsigned char e0 = 0, e1 = 0, e2 = 0;
        if (callEntry(api_.Devcie_Get_Uart_Led_Data_Quoll, index, &e0, &e1, &e2) != 0)
            e0 = e1 = e2 = 0;
        model.stripEffects.push_back(StripEffect{true, e0, e1, e2});
    }
    int off = 0;
    // ledPower becomes true when the value read is 0; a failed read keeps it.
    if (callEntry(api_.Devcie_Get_LED_Power_Quoll, &off) == 0) model.ledPower = off == 0;
}

bool QuollSync::Write(const QuollWriteRequest& request, const QuollModel& model) const {
    switch (request.kind) {
        case WRITE_PROFILE:
            return Shared().WriteKeyMode(model);
        case WRITE_DPI: {
            const int level = request.dpiLevelBeingWritten;
            const unsigned fields = request.editedFields;
            // When the edit covers everything this write sends, the model is written as is;
            // otherwise the mouse's current DPI values are read into a copy, the edited fields are
            // taken from the model, and that merge is written.
            if (!edited::NeedsMouseValues(fields, edited::DpiWriteSends(level)))
                return Shared().WriteDpi(level, model);
            QuollModel mouse = model;
            if (!ReadDpiNow(mouse)) return false;
            edited::TakeDpiEdit(level, fields, model, mouse);
            return Shared().WriteDpi(level, mouse);
        }
        case WRITE_KEY:
            return Shared().WriteCurrentKey(request.keySlotBeingWritten, model);
        case WRITE_FIRE_KEY_1:
        case WRITE_FIRE_KEY_2:
        case WRITE_FIRE_KEY_3:
            return Shared().WriteRapidFire(request.rapidFireEntry, request.rapidFireSlots, model);
        case WRITE_REPORT_RATE:
            return Shared().WriteReportRate(model);
        case WRITE_LIGHTING: {
            // A light strip keeps its own speed; only the mode applies there.
            const bool classic = model.layout == kLayoutClassic;
            // Classic sends rate, flag and mode; strip sends only the mode, so only the mode
            // decides whether a read is needed.
            const unsigned sends = classic ? edited::kLightingAll : edited::kLightingMode;
            const unsigned fields = request.editedFields;
            // The copy is written even when no read was needed; it then equals the model.
            QuollModel mouse = model;
            if (edited::NeedsMouseValues(fields, sends)) {
                if (!ReadLightingNow(mouse)) return false;
                edited::TakeLightingEdit(fields, model, mouse);
            }
            bool ok = true;
            // On classic the mode is still sent when the rate call failed; both results decide the
            // return.
            if (classic)
                ok = callEntry(api_.Device_Set_LED_Breath_Rate_Quoll, mouse.lightingSpeed,
                               mouse.lightingAllOrHalf) == 0;
            return callEntry(api_.Device_Set_LED_Breath_Mode_Quoll, mouse.lightingMode) == 0 && ok;
        }
        case WRITE_STRIP_COLOUR: {
            // An index outside the effects read fails without a call; this covers every index on a
            // classic mouse, whose list ReadAll left empty.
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
            // Other kinds send nothing and count as success.
            return true;
    }
}

}  // namespace mouse
