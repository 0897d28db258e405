// The library's exported C surface: every function works on the one device
// context of this loaded library and folds its result into 0 / -1.
#define HALVANEIT_QUOLL_BUILDING 1
#include "HalvaneIT_Quoll.h"

#include "context/device_context.h"
#include "context/image_settings.h"
#include "context/key_data.h"
#include "context/transfers.h"

using quoll::library_context;

namespace {
quoll::ImageSettings settings() { return quoll::ImageSettings(library_context()); }
quoll::KeyData keys() { return quoll::KeyData(library_context()); }
quoll::Transfers transfers() { return quoll::Transfers(library_context()); }

// No C++ exception may unwind into the caller's C or __stdcall frames: a
// failed allocation or thread start is the export's failure result.
template <typename Work>
quoll::HResult guarded(Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return quoll::kEFail;
    }
}

template <typename Work>
int run(Work&& work) noexcept {
    return quoll::fold_result(guarded(work));
}

// For exports that talk to the device and stay with it: every report they
// send goes out before any other program's.
template <typename Work>
int run_held(Work&& work) noexcept {
    return run([&] {
        quoll::CommandProtocol::Hold hold(library_context().protocol());
        return hold.held() ? work() : quoll::kEFail;
    });
}
}  // namespace

extern "C" {

// Opening, reading and callbacks

QUOLL_EXPORT int QUOLL_API InitMCUDevice_Quoll(int vid, int pid, int optionFlag) {
    return run([&] { return library_context().init(vid, pid, optionFlag); });
}
QUOLL_EXPORT int QUOLL_API ReadDeviceData_Quoll(int* layout) {
    // The one export that passes the failure code itself: a caller tells a
    // damaged stored configuration from a transport failure by it.
    quoll::HResult hr = guarded([&] { return library_context().read(layout); });
    return quoll::failed(hr) ? hr : 0;
}
QUOLL_EXPORT int QUOLL_API Device_Get_Change_Data_Quoll(int* out) {
    return run([&] { return library_context().get_change_data(out); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_Data_By_Addr_Quoll(int* out, int address) {
    return run([&] { return library_context().get_data_by_address(out, address); });
}
QUOLL_EXPORT int QUOLL_API Device_SetCallBack_Quoll(QuollChangeCallback fn, void* user) {
    return run([&] {
        library_context().set_change_callback(fn, user);
        return quoll::kOk;
    });
}
QUOLL_EXPORT int QUOLL_API Device_SetResetCallBack_Quoll(QuollResetCallback fn, void* user) {
    return run([&] { return library_context().set_reset_callback_and_reconnect(fn, user); });
}

// Identity and CPI

QUOLL_EXPORT int QUOLL_API Device_Get_VID_Quoll(int* out) {
    return run([&] { return settings().get_vid(out); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_VID_Quoll(int vid) {
    return run_held([&] { return settings().set_vid(vid); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_PID_Quoll(int* out) {
    return run([&] { return settings().get_pid(out); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_PID_Quoll(int pid) {
    return run_held([&] { return settings().set_pid(pid); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_Number_CPI_Quoll(int* out) {
    return run([&] { return settings().get_cpi_count(out); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_Number_CPI_Quoll(int count) {
    return run_held([&] { return settings().set_cpi_count(count); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_Current_CPI_Gear_Quoll(int* out) {
    return run([&] { return settings().get_current_cpi_level(out); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_Current_CPI_Gear_Quoll(int level) {
    return run_held([&] { return settings().set_current_cpi_level(level); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_CPI_Value_Quoll(int level, int* out) {
    return run([&] { return settings().get_cpi_step(level, out); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_CPI_Value_Quoll(int level, int step) {
    return run_held([&] { return settings().set_cpi_step(level, step); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_CPI_Color_Quoll(int level, unsigned char* r, unsigned char* g,
                                                      unsigned char* b) {
    return run([&] { return settings().get_cpi_colour(level, r, g, b); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_CPI_Color_Quoll(int level, unsigned char r, unsigned char g,
                                                      unsigned char b) {
    return run_held([&] { return settings().set_cpi_colour(level, r, g, b); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_User_Color_Quoll(int index, unsigned char* r,
                                                       unsigned char* g, unsigned char* b) {
    return run([&] { return settings().get_user_colour(index, r, g, b); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_User_Color_Quoll(int index, unsigned char r, unsigned char g,
                                                       unsigned char b) {
    return run_held([&] { return settings().set_user_colour(index, r, g, b); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_USB_Product_String_Quoll(char* out) {
    return run([&] { return settings().get_product_string(out); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_USB_Product_String_Quoll(const char* text) {
    return run_held([&] { return settings().set_product_string(text); });
}

// Report rate, sensor angle, lighting

QUOLL_EXPORT int QUOLL_API Devcie_Get_Report_Rate_Quoll(int* out) {
    return run([&] { return settings().get_report_rate(out); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_Report_Rate_Quoll(int code) {
    return run([&] { return settings().set_report_rate(code); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_Sensor_Rotation_Quoll(int* out) {
    return run([&] { return settings().get_sensor_angle(out); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_Sensor_Rotation_Quoll(int degrees) {
    return run_held([&] { return settings().set_sensor_angle(degrees); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_LED_Breath_Mode_Quoll(int* out) {
    return run([&] { return settings().get_led_effect(out); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_LED_Breath_Mode_Quoll(int effect) {
    return run_held([&] { return settings().set_led_effect(effect); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_LED_Breath_Rate_Quoll(int* speed, int* direction) {
    return run([&] { return settings().get_strip_rate(speed, direction); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_LED_Breath_Rate_Quoll(int speed, int direction) {
    return run_held([&] { return settings().set_strip_rate(speed, direction); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_LED_Power_Quoll(int* out) {
    return run([&] { return settings().get_led_power(out); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_LED_Power_Quoll(int on) {
    return run_held([&] { return settings().set_led_power(on); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_Uart_Led_Voice_Control_Quoll(unsigned char* value,
                                                                   unsigned char* bit6,
                                                                   unsigned char* bit7) {
    return run([&] { return settings().get_voice_control(value, bit6, bit7); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_Uart_Led_Voice_Control_Quoll(unsigned char value,
                                                                   unsigned char bit6,
                                                                   unsigned char bit7) {
    return run_held([&] { return settings().set_voice_control(value, bit6, bit7); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_Uart_Led_Data_Quoll(int index, unsigned char* r,
                                                          unsigned char* g, unsigned char* b) {
    return run([&] { return settings().get_strip_led(index, r, g, b); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_Uart_Led_Data_Quoll(int index, unsigned char r,
                                                          unsigned char g, unsigned char b) {
    return run_held([&] { return settings().set_strip_led(index, r, g, b); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_Led_Mode_Data_Quoll(unsigned char* out) {
    return run([&] { return settings().get_led_mode_data(out); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_Led_Mode_Data_Quoll(const unsigned char* in) {
    return run_held([&] { return settings().set_led_mode_data(in); });
}

// Key mode, key tables, rapid fire, macros

QUOLL_EXPORT int QUOLL_API Devcie_Get_Key_Mode_Quoll(int* out) {
    return run([&] { return settings().get_key_mode(out); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_Key_Mode_Quoll(int mode) {
    return run([&] {
        // Five writes that switch the mode together; the switch itself
        // reports no failure, so neither does a lock that was not had.
        quoll::CommandProtocol::Hold hold(library_context().protocol());
        return settings().set_key_mode(mode);
    });
}
QUOLL_EXPORT int QUOLL_API Devcie_Get_Macro_Key_Quoll(int table, int key, unsigned char* b0,
                                                      unsigned char* b1, unsigned char* b2,
                                                      unsigned char* b3) {
    return run([&] { return keys().get_key(table, key, b0, b1, b2, b3); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Set_Macro_Key_Quoll(int table, int key, unsigned char b0,
                                                      unsigned char b1, unsigned char b2,
                                                      unsigned char b3) {
    return run_held([&] { return keys().set_key(table, key, b0, b1, b2, b3); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_Fire_Key_Data_Quoll(int entry, int* count, int* time) {
    return run([&] { return keys().get_fire_key(entry, count, time); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_Fire_Key_Data_Quoll(int entry, int count, int time) {
    return run_held([&] { return keys().set_fire_key(entry, count, time); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_Fire_Macro_Data_Quoll(int index, unsigned char* record,
                                                            int* p1, int* p2, int* c0, int* c1,
                                                            int* c2) {
    return run([&] { return keys().get_fire_macro(index, record, p1, p2, c0, c1, c2); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_Fire_Macro_Data_Quoll(int index, const unsigned char* record,
                                                            int p1, int p2, int c0, int c1, int c2) {
    return run_held([&] { return keys().set_fire_macro(index, record, p1, p2, c0, c1, c2); });
}
QUOLL_EXPORT int QUOLL_API Device_Get_Macro_Data_Quoll(int index, unsigned char* header,
                                                       unsigned char* data, int* address,
                                                       int* length) {
    return run([&] { return keys().get_macro(index, header, data, address, length); });
}
QUOLL_EXPORT int QUOLL_API Device_Set_Macro_Data_Quoll(int index, const unsigned char* header,
                                                       const unsigned char* data, int length) {
    return run_held([&] { return keys().set_macro(index, header, data, length); });
}

// Whole-image and area transfers

QUOLL_EXPORT int QUOLL_API EEPROM_Save_Configuration_Quoll(unsigned char* out) {
    return run([&] { return transfers().save_configuration(out); });
}
QUOLL_EXPORT int QUOLL_API EEPROM_Write_Configuration_Quoll(const unsigned char* in,
                                                            unsigned char skipCheck) {
    return run([&] { return transfers().write_configuration(in, skipCheck != 0); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Import_Configuration_Quoll(const unsigned char*) {
    return -1;  // kept for callers that bind it; importing goes through the whole-image write
}
QUOLL_EXPORT int QUOLL_API Devcie_Import_Patch_Code_Quoll(const unsigned char* in) {
    return run([&] { return transfers().import_patch(in); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Import_Base_Macro_Quoll(const unsigned char* in) {
    return run_held([&] { return transfers().import_base_macro(in); });
}
QUOLL_EXPORT int QUOLL_API Devcie_Exmport_Base_Macro_Quoll(unsigned char* out) {
    return run([&] { return transfers().export_base_macro(out); });
}

}  // extern "C"
