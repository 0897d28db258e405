/*
 * Specialises the mirror transfers for the Vimbra family. Lighting, combo keys, random time and
 * the raw device image go through the Vimbra entry points, and the breathing mode goes through the
 * shared `api_`. The rate calls need a flag derived from the name of the current mode, so the mode
 * is read before the rate. The mode names must also be set, through the constructor or
 * SetModeNames, before any lighting transfer. A combo-key write merges the user's edited switches
 * into a fresh read of the mouse, so that untouched switches keep the values the device holds.
 */
#include "families/vimbra_sync.h"

#include "families/mirror_write_code.h"
#include "kit/ui_lib.h"

namespace families {

using shell::callEntry;

namespace {
constexpr int kVimbraFireMacros = 7;
}  // namespace

int VimbraModeFlag(std::string_view modeName) {
    return kit::EqualsNoCase(modeName, "RGB") ? 0 : 1;
}

// vimbra_ is a reference, so the entry-point table must outlive this object.
VimbraSync::VimbraSync(const shell::VimbraEntryPoints& api, std::vector<std::string> modeNames)
    : MirrorSync(mouse::MouseEntriesOf(api), kVimbraFireMacros),
      vimbra_(api),
      modeNames_(std::move(modeNames)) {}

std::string_view VimbraSync::ModeName(int mode) const {
    // A negative or too-large mode number gives an empty view instead of indexing past the list.
    // The view points into modeNames_ and lasts only until SetModeNames replaces the list.
    if (mode < 0 || mode >= static_cast<int>(modeNames_.size())) return {};
    return modeNames_[static_cast<std::size_t>(mode)];
}

int VimbraSync::ReadWhole() const { return callEntry(vimbra_.ReadDeviceData_Vimbra); }

bool VimbraSync::SaveImage(MirrorImage& image) const {
    // The buffer's size goes with its pointer so that the call knows how many bytes it may fill. A
    // return of 0 counts as success.
    return callEntry(vimbra_.Devcie_Get_Device_Data_Vimbra, image.data(),
                     static_cast<int>(image.size())) == 0;
}

void VimbraSync::ReadLighting(MirrorModel& model) const {
    // The mode first: its name decides how the library reads the speed.
    int mode = 0;
    if (callEntry(api_.Device_Get_LED_Breath_Mode, &mode) == 0) model.lightingMode = mode;
    int speed = 0, brightness = 0;
    // If the mode read failed, the flag comes from the mode the model held before.
    if (callEntry(vimbra_.Device_Get_LED_Breath_Rate_Vimbra, &speed, &brightness,
                  VimbraModeFlag(ModeName(model.lightingMode))) == 0) {
        model.lightingSpeed = speed;
        // The second value, brightness, is kept in lightingAllOrHalf.
        model.lightingAllOrHalf = brightness;
    }
}

bool VimbraSync::WriteLighting(const MirrorModel& model) const {
    // The rate is written with the flag of the mode about to be written. The mode is still written
    // if the rate call failed, and the result needs both calls to return 0.
    const bool rate = callEntry(vimbra_.Device_Set_LED_Breath_Rate_Vimbra, model.lightingSpeed,
                                model.lightingAllOrHalf,
                                VimbraModeFlag(ModeName(model.lightingMode))) == 0;
    return callEntry(api_.Device_Set_LED_Breath_Mode, model.lightingMode) == 0 && rate;
}

void VimbraSync::ReadExtras(MirrorModel& model) const {
    // Each slot is read on its own, and a failed read keeps that slot's old model bytes.
    for (std::size_t k = 0; k < kComboSlots.size(); ++k) {
        ComboKey combo{};
        if (callEntry(vimbra_.Devcie_Get_Combo_Key_Vimbra, kComboSlots[k], &combo[0], &combo[1],
                      &combo[2], &combo[3]) == 0)
            model.comboKeys[k] = combo;
    }
    int seconds = 0;
    if (callEntry(vimbra_.Device_Get_Increased_Random_Time, &seconds) == 0)
        model.randomTime = seconds;
}

bool VimbraSync::WriteExtra(const MirrorWriteRequest& request, const MirrorModel& model) const {
    if (request.code == kWriteRandomTime)
        return callEntry(vimbra_.Device_Set_Increased_Random_Time, model.randomTime) == 0;
    // Write codes that this family does not handle count as success.
    if (request.code != kWriteComboKeys) return true;
    // An edit sends the combo slot of the switch it changed; the slot's other
    // switches go as the mouse holds them now.
    const unsigned fields = request.editedFields;
    // The re-read goes into a copy, so the caller's model is left as it was.
    MirrorModel mouse = model;
    // With no edited fields, every slot is sent as the model holds it.
    if (fields != 0) {
        // If the mouse cannot be read first, nothing is written and the write fails.
        if (!ReadMouseNow()) return false;
        ReadExtras(mouse);
        // For example, fields = EditedComboSwitch(5) = 0x20 copies only byte 1 of slot 1 from the
        // user's model into the fresh copy.
        for (int n = 0; n < static_cast<int>(kComboSlots.size()) * 4; ++n)
            if (fields & EditedComboSwitch(n))
                mouse.comboKeys[static_cast<std::size_t>(n / 4)][static_cast<std::size_t>(n % 4)] =
                    model.comboKeys[static_cast<std::size_t>(n / 4)][static_cast<std::size_t>(n % 4)];
    }
    bool ok = true;
    for (std::size_t k = 0; k < kComboSlots.size(); ++k) {
        // Slot k owns bits 4k to 4k+3. With fields 0x20, (0x20 >> 4) & 0xF = 2 sends slot 1, while
        // 0x20 & 0xF = 0 skips slot 0.
        if (fields != 0 && (fields >> (4 * k) & 0xFu) == 0) continue;
        const ComboKey& combo = mouse.comboKeys[k];
        // Each slot is tried even after a failure, and ok stays false once any call fails.
        ok = callEntry(vimbra_.Devcie_Set_Combo_Key_Vimbra, kComboSlots[k], combo[0], combo[1],
                       combo[2], combo[3]) == 0 &&
             ok;
    }
    return ok;
}

}  // namespace families
