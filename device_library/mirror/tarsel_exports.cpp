// The Tarsel library's exported C surface: the functions shared with the
// Quoll library, plus the Tarsel ones, on this library's one device context.
#define HALVANEIT_TARSEL_BUILDING 1
#include "HalvaneIT_Tarsel.h"

#include "shared_exports.h"

namespace {

quoll::DeviceContext& tarsel_context() {
    return quoll::family_library_context<quoll::kTarselFamily>();
}

quoll::ImageSettings settings() { return quoll::ImageSettings(tarsel_context()); }

}  // namespace

extern "C" {

VORTELIN_SHARED_EXPORTS(Tarsel, tarsel_context, TARSEL_EXPORT, TARSEL_API, TarselChangeCallback)

TARSEL_EXPORT int TARSEL_API ReadDeviceData_Tarsel(void) {
    // Passes the failure code itself, so that a damaged stored configuration
    // can be told from a transport failure.
    quoll::HResult hr = quoll::guarded([] { return tarsel_context().read(nullptr); });
    return quoll::failed(hr) ? hr : 0;
}

// The built-in lighting has a speed only; its brightness flag stays as the
// device holds it.
TARSEL_EXPORT int TARSEL_API Device_Get_LED_Breath_Rate_Tarsel(int* speed) {
    return quoll::run_export([&] {
        int brightness = 0;
        return settings().get_strip_rate(speed, &brightness);
    });
}
TARSEL_EXPORT int TARSEL_API Device_Set_LED_Breath_Rate_Tarsel(int speed) {
    return quoll::run_held_export(tarsel_context(), [&] { return settings().set_strip_speed(speed); });
}

}  // extern "C"
