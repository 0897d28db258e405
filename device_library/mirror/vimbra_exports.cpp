// The Vimbra library's exported C surface: the functions shared with the
// Quoll library, plus the Vimbra ones, on this library's one device context.
#define HALVANEIT_VIMBRA_BUILDING 1
#include "HalvaneIT_Vimbra.h"

#include "mirror/vimbra_settings.h"
#include "shared_exports.h"

namespace {

// Returns a reference, so every export in this library works on the same context object.
quoll::DeviceContext& vimbra_context() {
    return quoll::family_library_context<quoll::kVimbraFamily>();
}

// VimbraSettings only wraps a reference to the context, so a fresh one per call keeps no state
// between calls.
quoll::VimbraSettings vimbra() { return quoll::VimbraSettings(vimbra_context()); }

// Every setter here goes through this, while the getters call quoll::run_export directly.
template <typename Work>
int run_held(Work&& work) noexcept {
    return quoll::run_held_export(vimbra_context(), work);
}

}  // namespace

extern "C" {

// Expands the exports shared with the Quoll library, named with the Vimbra suffix and bound to
// vimbra_context.
VORTELIN_SHARED_EXPORTS(Vimbra, vimbra_context, VIMBRA_EXPORT, VIMBRA_API, VimbraChangeCallback)

VIMBRA_EXPORT int VIMBRA_API ReadDeviceData_Vimbra(void) {
    // Passes the failure code itself, so that a damaged stored configuration
    // can be told from a transport failure.
    quoll::HResult hr = quoll::guarded([] { return vimbra_context().read(nullptr); });
    // Any result that is not a failure, including a positive success code, is reported as 0;
    // failure codes pass through unchanged.
    return quoll::failed(hr) ? hr : 0;
}

// modeFlag 0 reads the colour-cycle pair from the cached extension block; any other value reads
// the strip rate that the other lighting modes share.
VIMBRA_EXPORT int VIMBRA_API Device_Get_LED_Breath_Rate_Vimbra(int* speed, int* second,
                                                               int modeFlag) {
    return quoll::run_export([&] { return vimbra().get_lighting_rate(speed, second, modeFlag); });
}
VIMBRA_EXPORT int VIMBRA_API Device_Set_LED_Breath_Rate_Vimbra(int speed, int second,
                                                               int modeFlag) {
    return run_held([&] { return vimbra().set_lighting_rate(speed, second, modeFlag); });
}

// slot runs from 1 to map::kComboKeySlots; the four bytes come from the cached image, not a fresh
// device read.
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_Combo_Key_Vimbra(int slot, unsigned char* b0,
                                                         unsigned char* b1, unsigned char* b2,
                                                         unsigned char* b3) {
    return quoll::run_export([&] { return vimbra().get_combo_key(slot, b0, b1, b2, b3); });
}
VIMBRA_EXPORT int VIMBRA_API Devcie_Set_Combo_Key_Vimbra(int slot, unsigned char b0,
                                                         unsigned char b1, unsigned char b2,
                                                         unsigned char b3) {
    return run_held([&] { return vimbra().set_combo_key(slot, b0, b1, b2, b3); });
}
// Unlike the other getters, this reads the whole memory from the device anew and copies at most
// length bytes into data.
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_Device_Data_Vimbra(unsigned char* data, int length) {
    return quoll::run_export([&] { return vimbra().get_device_data(data, length); });
}

// The time is two big-endian bytes in the extension block, so it ranges over 0-65535 milliseconds.
VIMBRA_EXPORT int VIMBRA_API Device_Get_Increased_Random_Time(int* milliseconds) {
    return quoll::run_export([&] { return vimbra().get_random_time(milliseconds); });
}
// Values outside 0-65535 fail instead of being truncated.
VIMBRA_EXPORT int VIMBRA_API Device_Set_Increased_Random_Time(int milliseconds) {
    return run_held([&] { return vimbra().set_random_time(milliseconds); });
}

}  // extern "C"
