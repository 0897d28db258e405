// The exported C surface of HalvaneIT_Corvix_Driver: every function works on
// the one driver-mode Corvix controller of this loaded library.
#define HALVANEIT_CORVIX_BUILDING 1
#include "HalvaneIT_Corvix_Driver.h"

#include "corvix/corvix_device.h"
#include "corvix/export_guard.h"

using quoll::corvix::Field;
using quoll::corvix::run_export;

namespace {
// Every export goes through this one accessor, so all of them act on the same CorvixDevice, the
// one built for kCorvixDriverLayout.
quoll::corvix::CorvixDevice& device() {
    return quoll::corvix::library_device<quoll::corvix::kCorvixDriverLayout>();
}
}  // namespace

extern "C" {

CORVIX_EXPORT int CORVIX_API InitMCUDevice_Corvix_Driver(int vid, int pid, unsigned char b0,
                                                         unsigned char b1, unsigned char b2,
                                                         unsigned char b3) {
    // Staging comes before open, so the host's word is already held when the device is found and
    // its memory is first read.
    return run_export([&] {
        // The host's LED/DPI word goes with the next commit; a device that
        // is not found still keeps it for the next open. A word out of its
        // fields' ranges (a damaged file) is left out: the device keeps its own.
        device().stage_led_cpi_word({b0, b1, b2, b3});
        // Only open's result reaches the host: the HResult of stage_led_cpi_word is dropped, so a
        // refused word never fails the init.
        return device().open(vid, pid);
    });
}
CORVIX_EXPORT int CORVIX_API CloseMCUDevice_Corvix_Driver(void) {
    // close returns nothing, so this export reports kOk whenever close returns.
    return run_export([] {
        device().close();
        return quoll::kOk;
    });
}
CORVIX_EXPORT int CORVIX_API ReadMCUDevice_Corvix_Driver(void) {
    // Setter edits not yet committed are lost by this read, apart from the host's LED/DPI word,
    // which is staged again over the fresh memory.
    return quoll::corvix::run_read_export([] { return device().read(); });
}
CORVIX_EXPORT int CORVIX_API WriteMCUDevice_Corvix_Driver(void) {
    // Edits the device does not hold after the write stay staged, so calling this again retries
    // just those.
    return run_export([] { return device().commit(); });
}

// Each line names a getter export, a setter export and the Field the two share.
CORVIX_FIELD(Device_Get_Key_Mode_Corvix_Driver, Device_Set_Key_Mode_Corvix_Driver, Field::KeyMode)
CORVIX_FIELD(Device_Get_Fire_Count_Corvix_Driver, Device_Set_Fire_Count_Corvix_Driver,
             Field::FireCount)
CORVIX_FIELD(Device_Get_Fire_Time_Corvix_Driver, Device_Set_Fire_Time_Corvix_Driver,
             Field::FireTime)
CORVIX_FIELD(Device_Get_CPI_Step_Corvix_Driver, Device_Set_CPI_Step_Corvix_Driver, Field::CpiStep)
CORVIX_FIELD(Device_Get_Current_CPI_Corvix_Driver, Device_Set_Current_CPI_Corvix_Driver,
             Field::CurrentCpi)
CORVIX_FIELD(Device_Get_Led_LCPI_Corvix_Driver, Device_Set_Led_LCPI_Corvix_Driver,
             Field::LcpiOnOff)
CORVIX_FIELD(Device_Get_Led_B4CPI_Corvix_Driver, Device_Set_Led_B4CPI_Corvix_Driver,
             Field::B4CpiOnOff)

CORVIX_EXPORT int CORVIX_API Device_Get_CPI_RGB_Corvix_Driver(int* blue, int* green, int* red,
                                                              int level) {
    // The export takes the level last and the device takes it first; colour levels count from 1,
    // so level 1 here is the first colour.
    return run_export([&] { return device().get_cpi_colour(level, blue, green, red); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_RGB_Corvix_Driver(int blue, int green, int red,
                                                              int level) {
    return run_export([&] { return device().set_cpi_colour(level, blue, green, red); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_CPI_Value_Corvix_Driver(int* dpi, int level) {
    // Value levels count from 0, unlike colours: level 0 here is the first DPI value, which
    // matches colour level 1.
    return run_export([&] { return device().get_cpi_value(level, dpi); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_Value_Corvix_Driver(int dpi, int level) {
    return run_export([&] { return device().set_cpi_value(level, dpi); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Pro_File_Data_Corvix_Driver(int table, int key,
                                                                    unsigned char* b0,
                                                                    unsigned char* b1,
                                                                    unsigned char* b2) {
    // The table and key pass through unchanged; the three bytes are the key's entry in that table.
    return run_export([&] { return device().get_key(table, key, b0, b1, b2); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Pro_File_Data_Corvix_Driver(int table, int key,
                                                                    unsigned char b0,
                                                                    unsigned char b1,
                                                                    unsigned char b2) {
    return run_export([&] { return device().set_key(table, key, b0, b1, b2); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Marco_Buffer_Corvix_Driver(int index, unsigned char* name,
                                                                   unsigned char* data) {
    // The name buffer must hold 32 bytes and the data buffer the driver layout's macro data size,
    // since no lengths are passed.
    return run_export([&] { return device().get_macro(index, name, data); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Marco_Buffer_Corvix_Driver(int index,
                                                                   const unsigned char* name,
                                                                   const unsigned char* data) {
    // This only stages the record; the device receives it at the next WriteMCUDevice commit.
    return run_export([&] { return device().set_macro(index, name, data); });
}
CORVIX_EXPORT int CORVIX_API Device_WriteLedCPIData_Corvix_Driver(unsigned char b0,
                                                                  unsigned char b1,
                                                                  unsigned char b2,
                                                                  unsigned char b3) {
    // The word alone goes to the device now; other staged edits still wait for WriteMCUDevice.
    return run_export([&] { return device().write_led_cpi_word({b0, b1, b2, b3}); });
}
CORVIX_EXPORT int CORVIX_API Device_Get_Device_Data_Corvix_Driver(unsigned char* data, int length) {
    // The bytes come from the device at this call, not from the staged view, so uncommitted setter
    // edits do not appear in them.
    return run_export([&] { return device().read_memory(data, length); });
}
CORVIX_EXPORT int CORVIX_API Device_Set_Device_Data_Corvix_Driver(const unsigned char* data,
                                                                  int length, int /*value*/) {
    // The third argument is ignored; write_memory refuses any length other than the exact memory
    // size, and any image with a damaged block.
    return run_export([&] { return device().write_memory(data, length); });
}

}  // extern "C"
