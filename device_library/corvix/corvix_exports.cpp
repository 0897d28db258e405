// The exported C surface of HalvaneIT_Corvix: every function works on the one
// Corvix controller of this loaded library.
#define HALVANEIT_CORVIX_BUILDING 1
#include "HalvaneIT_Corvix.h"

#include "corvix/corvix_device.h"
#include "corvix/export_guard.h"

using quoll::corvix::Field;
using quoll::corvix::run_export;

namespace {
// Every export in this file reaches the controller through here. library_device keeps one
// function-local static per layout, built on first use with kCorvixLayout (2048-byte memory, four
// macros, ten fire entries, change reports on), the default HID backend and the real sleeper, so
// all exports share its state.
quoll::corvix::CorvixDevice& device() {
    return quoll::corvix::library_device<quoll::corvix::kCorvixLayout>();
}
}  // namespace

extern "C" {

CORVIX_EXPORT int CORVIX_API InitMCUDevice_Corvix(int vid, int pid) {
    // Each lambda captures the export's parameters by reference. run_export calls it at once and
    // returns before they go out of scope. An exception inside becomes -1, and any other result
    // passes through fold_result.
    return run_export([&] { return device().open(vid, pid); });
}
CORVIX_EXPORT int CORVIX_API ReadMCUDevice_Corvix(void) {
    // Unlike the other exports, a kEUnexpected from read() (a damaged memory) is returned as it
    // is, so the caller can tell it from a transport failure, which is folded as usual.
    return quoll::corvix::run_read_export([] { return device().read(); });
}
CORVIX_EXPORT int CORVIX_API WriteMCUDevice_Corvix(void) {
    // In this file commit() is called only here and commit_fire() only in WriteFireData_Corvix.
    return run_export([] { return device().commit(); });
}
CORVIX_EXPORT int CORVIX_API WriteFireData_Corvix(void) {
    return run_export([] { return device().commit_fire(); });
}
CORVIX_EXPORT int CORVIX_API CloseMCUDevice_Corvix(void) {
    // close() returns nothing, so the lambda supplies kOk for run_export to fold; only an
    // exception makes this export fail.
    return run_export([] {
        device().close();
        return quoll::kOk;
    });
}

// Each line emits a getter taking int* and a setter taking int for one Field. field_place gives
// the field's address, width and largest value: VendorId is a u16 at 0x10 up to 0xFFFF, and
// CurrentCpi is a byte at 0xA0 up to 6 (kCpiLevels - 1). The macro calls the unqualified device(),
// so it only expands where this file's device() is visible.
CORVIX_FIELD(Device_Get_Led_Type_Corvix, Device_Set_Led_Type_Corvix, Field::LedType)
CORVIX_FIELD(Device_Get_Led_On_Off_Corvix, Device_Set_Led_On_Off_Corvix, Field::LedOnOff)
CORVIX_FIELD(Device_Get_Led_B4CPI_On_Off_Corvix, Device_Set_Led_B4CPI_On_Off_Corvix,
             Field::B4CpiOnOff)
CORVIX_FIELD(Device_Get_Led_LCPI_On_Off_Corvix, Device_Set_Led_LCPI_On_Off_Corvix,
             Field::LcpiOnOff)
CORVIX_FIELD(Device_Get_Led_FireFn_On_Off_Corvix, Device_Set_Led_FireFn_On_Off_Corvix,
             Field::FireFnOnOff)
CORVIX_FIELD(Device_Get_Save_KeyMode_On_Off_Corvix, Device_Set_Save_KeyMode_On_Off_Corvix,
             Field::SaveKeyModeOnOff)
CORVIX_FIELD(Device_Get_Key_Mode_Corvix, Device_Set_Key_Mode_Corvix, Field::KeyMode)
CORVIX_FIELD(Device_Get_MCULED_Control_Corvix, Device_Set_MCULED_Control_Corvix,
             Field::McuLedControl)
CORVIX_FIELD(Device_Get_Key_Count_Corvix, Device_Set_Key_Count_Corvix, Field::KeyCount)
CORVIX_FIELD(Device_Get_MCULED_Count_Corvix, Device_Set_MCULED_Count_Corvix, Field::McuLedCount)
CORVIX_FIELD(Device_Get_MCULED_Current_Mode_Corvix, Device_Set_MCULED_Current_Mode_Corvix,
             Field::McuLedCurrentMode)
CORVIX_FIELD(Device_Get_RB_Current_Mode_Corvix, Device_Set_RB_Current_Mode_Corvix,
             Field::RbCurrentMode)
CORVIX_FIELD(Device_Get_MCULED_Current_Step_Corvix, Device_Set_MCULED_Current_Step_Corvix,
             Field::McuLedCurrentStep)
CORVIX_FIELD(Device_Get_MiddleKey_Press_Type_Corvix, Device_Set_MiddleKey_Press_Type_Corvix,
             Field::MiddleKeyPressType)
CORVIX_FIELD(Device_Get_CPIKey_Press_Type_Corvix, Device_Set_CPIKey_Press_Type_Corvix,
             Field::CpiKeyPressType)
CORVIX_FIELD(Device_Get_GunKey_Press_Type_Corvix, Device_Set_GunKey_Press_Type_Corvix,
             Field::GunKeyPressType)
CORVIX_FIELD(Device_Get_Fire_Count_Corvix, Device_Set_Fire_Count_Corvix, Field::FireCount)
CORVIX_FIELD(Device_Get_Fire_Time_Corvix, Device_Set_Fire_Time_Corvix, Field::FireTime)
CORVIX_FIELD(Device_Get_Sensor_Ori_Corvix, Device_Set_Sensor_Ori_Corvix, Field::SensorOri)
CORVIX_FIELD(Device_Get_DeviceVID_Corvix, Device_Set_DeviceVID_Corvix, Field::VendorId)
CORVIX_FIELD(Device_Get_DevicePID_Corvix, Device_Set_DevicePID_Corvix, Field::ProductId)
CORVIX_FIELD(Device_Get_CPI_Step_Corvix, Device_Set_CPI_Step_Corvix, Field::CpiStep)
CORVIX_FIELD(Device_Get_Current_CPI_Corvix, Device_Set_Current_CPI_Corvix, Field::CurrentCpi)
CORVIX_FIELD(Device_Get_MCU_LED_Source_Corvix, Device_Set_MCU_LED_Source_Corvix,
             Field::McuLedSource)

CORVIX_EXPORT int CORVIX_API Device_Get_CPI_RGB_Corvix(int* blue, int* green, int* red, int level) {
    // The C signature puts the level last, while the device method takes it first. The three
    // colour pointers go on unchanged in blue, green, red order, whereas the memory map stores
    // each level's colour as red, green, blue from 0x30.
    return run_export([&] { return device().get_cpi_colour(level, blue, green, red); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_RGB_Corvix(int blue, int green, int red, int level) {
    return run_export([&] { return device().set_cpi_colour(level, blue, green, red); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_CPI_Value_Corvix(int* dpi, int level) {
    // The map keeps seven levels, each a u16 little-endian from 0x20, so level 3's value sits at
    // 0x26 and 0x27.
    return run_export([&] { return device().get_cpi_value(level, dpi); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_Value_Corvix(int dpi, int level) {
    return run_export([&] { return device().set_cpi_value(level, dpi); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Pro_File_Data_Corvix(int table, int key, unsigned char* b0,
                                                             unsigned char* b1, unsigned char* b2) {
    // table and key pick one three-byte entry of the key block, which holds two tables of up to 32
    // keys each.
    return run_export([&] { return device().get_key(table, key, b0, b1, b2); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Pro_File_Data_Corvix(int table, int key, unsigned char b0,
                                                             unsigned char b1, unsigned char b2) {
    return run_export([&] { return device().set_key(table, key, b0, b1, b2); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_Macro_Data_Corvix(int entry, unsigned char* b0,
                                                               unsigned char* b1, unsigned char* b2) {
    // Each fire entry is 32 bytes from 0x200 with its three macro bytes first, so entry 2 begins
    // at 0x240; this layout has ten entries.
    return run_export([&] { return device().get_fire_macro(entry, b0, b1, b2); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_Macro_Data_Corvix(int entry, unsigned char b0,
                                                               unsigned char b1, unsigned char b2) {
    return run_export([&] { return device().set_fire_macro(entry, b0, b1, b2); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_YAxis_Corvix(int entry, int* value) {
    // The Y axis is a u16 little-endian at offset 6 of the entry, so entry 2's is at 0x246.
    return run_export([&] { return device().get_fire_y_axis(entry, value); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_YAxis_Corvix(int entry, int value) {
    return run_export([&] { return device().set_fire_y_axis(entry, value); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_RGB_Corvix(int* blue, int* green, int* red, int entry) {
    return run_export([&] { return device().get_fire_colour(entry, blue, green, red); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_RGB_Corvix(int blue, int green, int red, int entry) {
    return run_export([&] { return device().set_fire_colour(entry, blue, green, red); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_Buffer_Corvix(int entry, unsigned char* data,
                                                           int length) {
    // The fire buffer is the 24 bytes from offset 8 of the entry; length goes on to the device
    // method as given.
    return run_export([&] { return device().get_fire_buffer(entry, data, length); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_Buffer_Corvix(int entry, const unsigned char* data,
                                                           int length) {
    return run_export([&] { return device().set_fire_buffer(entry, data, length); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Marco_Buffer_Corvix(int index, unsigned char* name,
                                                            unsigned char* data) {
    // With this layout a macro record is a 32-byte UTF-16 name, high byte first, then 224 data
    // bytes, 256 in all, at 0x400 + 256 × index. Index 3 starts at 0x700, and the four records end
    // exactly at the end of the 2048-byte memory. Neither buffer carries a length.
    return run_export([&] { return device().get_macro(index, name, data); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Marco_Buffer_Corvix(int index, const unsigned char* name,
                                                            const unsigned char* data) {
    return run_export([&] { return device().set_macro(index, name, data); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Data_By_Addr_Corvix(int* value, int address) {
    // The address comes last in the C signature and first in read_byte.
    return run_export([&] { return device().read_byte(address, value); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Device_Data_Corvix(unsigned char* data, int length) {
    return run_export([&] { return device().read_memory(data, length); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Device_Data_Corvix(const unsigned char* data, int length,
                                                           int /*value*/) {
    // The third argument is ignored; only data and length reach write_memory.
    return run_export([&] { return device().write_memory(data, length); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_LedSpecialKeys_Corvix(int* k0, int* k1, int* k2, int* k3) {
    return run_export([&] { return device().get_special_keys(k0, k1, k2, k3); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_LedSpecialKeys_Corvix(int k0, int k1, int k2, int k3) {
    return run_export([&] { return device().set_special_keys(k0, k1, k2, k3); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Change_Data_Corvix(int* value) {
    return run_export([&] { return device().get_change_data(value); });
}
CORVIX_EXPORT int CORVIX_API Device_SetCallBack_Corvix(CorvixChangeCallback callback, void* user) {
    // set_change_callback returns nothing, so kOk is supplied; callback and user go to the device
    // together.
    return run_export([&] {
        device().set_change_callback(callback, user);
        return quoll::kOk;
    });
}

}  // extern "C"
