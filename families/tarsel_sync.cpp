/*
 * Plugs the Tarsel entry points into the shared mirror transfers. The whole-device read and the
 * breathing rate use the Tarsel table, and the breathing mode uses the shared table `api_` that
 * MirrorSync holds.
 */
#include "families/tarsel_sync.h"

namespace families {

using shell::callEntry;

namespace {
constexpr int kTarselFireMacros = 10;
}  // namespace

// tarsel_ is a reference, so the entry-point table must outlive this object.
TarselSync::TarselSync(const shell::TarselEntryPoints& api)
    : MirrorSync(mouse::MouseEntriesOf(api), kTarselFireMacros), tarsel_(api) {}

int TarselSync::ReadWhole() const { return callEntry(tarsel_.ReadDeviceData_Tarsel); }

void TarselSync::ReadLighting(MirrorModel& model) const {
    int speed = 0;
    if (callEntry(tarsel_.Device_Get_LED_Breath_Rate_Tarsel, &speed) == 0) model.lightingSpeed = speed;
    int mode = 0;
    if (callEntry(api_.Device_Get_LED_Breath_Mode, &mode) == 0) model.lightingMode = mode;
}

bool TarselSync::WriteLighting(const MirrorModel& model) const {
    // Both always go: the mouse applies a speed with its mode.
    const bool speed = callEntry(tarsel_.Device_Set_LED_Breath_Rate_Tarsel, model.lightingSpeed) == 0;
    // The speed result was stored first, so the `&&` here cannot skip the speed call. The result
    // is true only when both calls return 0.
    return callEntry(api_.Device_Set_LED_Breath_Mode, model.lightingMode) == 0 && speed;
}

}  // namespace families
