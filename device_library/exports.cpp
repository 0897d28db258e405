// The Quoll library's exported C surface: every function works on the one
// device context of this loaded library and folds its result into 0 / -1.
#define HALVANEIT_QUOLL_BUILDING 1
#include "HalvaneIT_Quoll.h"

#include "shared_exports.h"

using quoll::library_context;

namespace {
// Each call builds a fresh ImageSettings or Transfers over the one library_context(), and each
// export below makes its own.
quoll::ImageSettings settings() { return quoll::ImageSettings(library_context()); }
quoll::Transfers transfers() { return quoll::Transfers(library_context()); }

// Every setter below goes through run_held with the library context, while the getters and the
// macro export use plain run_export.
template <typename Work>
int run_held(Work&& work) noexcept {
    return quoll::run_held_export(library_context(), work);
}
}  // namespace

extern "C" {

// Expands to the exports shared by these libraries, bound to this library's name, its context
// accessor, its export and calling-convention macros and its change callback type.
VORTELIN_SHARED_EXPORTS(Quoll, library_context, QUOLL_EXPORT, QUOLL_API, QuollChangeCallback)

QUOLL_EXPORT int QUOLL_API ReadDeviceData_Quoll(int* layout) {
    // The one export that passes the failure code itself: a caller tells a
    // damaged stored configuration from a transport failure by it.
    quoll::HResult hr = quoll::guarded([&] { return library_context().read(layout); });
    // Only failures keep their code; any success code, not only 0, is returned as 0.
    return quoll::failed(hr) ? hr : 0;
}
QUOLL_EXPORT int QUOLL_API Device_SetResetCallBack_Quoll(QuollResetCallback fn, void* user) {
    // Unlike the setters below, this one runs through run_export rather than run_held.
    return quoll::run_export(
        [&] { return library_context().set_reset_callback_and_reconnect(fn, user); });
}

// Lighting and the light strip

QUOLL_EXPORT int QUOLL_API Device_Get_LED_Breath_Rate_Quoll(int* speed, int* direction) {
    return quoll::run_export([&] { return settings().get_strip_rate(speed, direction); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_LED_Breath_Rate_Quoll(int speed, int direction) {
    return run_held([&] { return settings().set_strip_rate(speed, direction); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_LED_Power_Quoll(int* out) {
    return quoll::run_export([&] { return settings().get_led_power(out); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_LED_Power_Quoll(int on) {
    return run_held([&] { return settings().set_led_power(on); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_Uart_Led_Voice_Control_Quoll(unsigned char* value,
                                                                   unsigned char* bit6,
                                                                   unsigned char* bit7) {
    return quoll::run_export([&] { return settings().get_voice_control(value, bit6, bit7); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_Uart_Led_Voice_Control_Quoll(unsigned char value,
                                                                   unsigned char bit6,
                                                                   unsigned char bit7) {
    return run_held([&] { return settings().set_voice_control(value, bit6, bit7); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_Uart_Led_Data_Quoll(int index, unsigned char* r,
                                                          unsigned char* g, unsigned char* b) {
    return quoll::run_export([&] { return settings().get_strip_led(index, r, g, b); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_Uart_Led_Data_Quoll(int index, unsigned char r,
                                                          unsigned char g, unsigned char b) {
    // index selects one strip LED; the colour goes on in red, green, blue order.
    return run_held([&] { return settings().set_strip_led(index, r, g, b); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_Led_Mode_Data_Quoll(unsigned char* out) {
    return quoll::run_export([&] { return settings().get_led_mode_data(out); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_Led_Mode_Data_Quoll(const unsigned char* in) {
    return run_held([&] { return settings().set_led_mode_data(in); });
}

QUOLL_EXPORT int QUOLL_API Devcie_Exmport_Base_Macro_Quoll(unsigned char* out) {
    // This transfer only reads, so like the getters it runs through run_export; out carries no
    // length.
    return quoll::run_export([&] { return transfers().export_base_macro(out); });
}

}  // extern "C"
