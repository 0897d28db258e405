/*
 * Loads the device's shared library at run time from a folder and fills a table of function
 * pointers, looking each export up by name. executable_folder supplies the folder of the running
 * program so the library can be found beside it. Binding is all or nothing: the first missing
 * export stops the chain, the handle is closed and out is left untouched. On success the handle is
 * never closed, so the bound pointers stay valid for the life of the process.
 */
#include "quoll_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace quollctl {

// Joined to the folder with a "/" by load_quoll_library.
const char* const kQuollLibraryFileName = "libHalvaneIT_Quoll.so";

namespace {

// Fn is deduced from the slot, so each slot's function-pointer type comes from QuollLibrary's
// decltype declarations. dlsym yields void*, and the conversion to a function pointer is the one
// POSIX requires to work. On a miss the slot is left as it was and error names the export.
template <typename Fn>
bool bind(void* handle, const char* name, Fn& slot, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        error = std::string("the device library has no export ") + name;
        return false;
    }
    slot = reinterpret_cast<Fn>(symbol);
    return true;
}

}  // namespace

bool load_quoll_library(const std::string& folder, QuollLibrary& out, std::string& error) {
    // If executable_folder returned empty, the path becomes "/" plus the file name, so the library
    // is looked for in the root directory.
    const std::string path = folder + "/" + kQuollLibraryFileName;
    // RTLD_NOW resolves the library's own undefined symbols during the load, so a broken
    // dependency fails here rather than on the first call. RTLD_LOCAL keeps its symbols out of the
    // global namespace used by later loads.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror returns the text of the last dl failure, or null. The text is appended only when
        // there is one.
        const char* reason = dlerror();
        error =
            "cannot load the device library " + path + (reason ? std::string(": ") + reason : "");
        return false;
    }

    // Binding goes into a local copy so that out is assigned only after every export has resolved.
    QuollLibrary lib;
    // Exported names, exactly as the library spells them.
    const bool ok =
        bind(handle, "InitMCUDevice_Quoll", lib.InitMCUDevice, error) &&
        bind(handle, "ReadDeviceData_Quoll", lib.ReadDeviceData, error) &&
        bind(handle, "Device_SetCallBack_Quoll", lib.SetCallBack, error) &&
        bind(handle, "Device_SetResetCallBack_Quoll", lib.SetResetCallBack, error) &&
        bind(handle, "Device_Get_VID_Quoll", lib.GetVid, error) &&
        bind(handle, "Device_Get_PID_Quoll", lib.GetPid, error) &&
        bind(handle, "Device_Get_Number_CPI_Quoll", lib.GetNumberCpi, error) &&
        bind(handle, "Device_Set_Number_CPI_Quoll", lib.SetNumberCpi, error) &&
        bind(handle, "Device_Get_Current_CPI_Gear_Quoll", lib.GetCurrentCpiGear, error) &&
        bind(handle, "Device_Set_Current_CPI_Gear_Quoll", lib.SetCurrentCpiGear, error) &&
        bind(handle, "Device_Get_CPI_Value_Quoll", lib.GetCpiValue, error) &&
        bind(handle, "Device_Set_CPI_Value_Quoll", lib.SetCpiValue, error) &&
        bind(handle, "Device_Get_CPI_Color_Quoll", lib.GetCpiColor, error) &&
        bind(handle, "Device_Set_CPI_Color_Quoll", lib.SetCpiColor, error) &&
        bind(handle, "Devcie_Get_USB_Product_String_Quoll", lib.GetProductString, error) &&
        bind(handle, "Devcie_Get_Report_Rate_Quoll", lib.GetReportRate, error) &&
        bind(handle, "Devcie_Set_Report_Rate_Quoll", lib.SetReportRate, error) &&
        bind(handle, "Devcie_Get_Sensor_Rotation_Quoll", lib.GetSensorRotation, error) &&
        bind(handle, "Device_Get_LED_Breath_Mode_Quoll", lib.GetLedBreathMode, error) &&
        bind(handle, "Device_Set_LED_Breath_Mode_Quoll", lib.SetLedBreathMode, error) &&
        bind(handle, "Device_Get_LED_Breath_Rate_Quoll", lib.GetLedBreathRate, error) &&
        bind(handle, "Device_Set_LED_Breath_Rate_Quoll", lib.SetLedBreathRate, error) &&
        bind(handle, "Devcie_Get_LED_Power_Quoll", lib.GetLedPower, error) &&
        bind(handle, "Devcie_Set_LED_Power_Quoll", lib.SetLedPower, error) &&
        bind(handle, "Device_Get_Uart_Led_Voice_Control_Quoll", lib.GetUartLedVoiceControl,
             error) &&
        bind(handle, "Devcie_Get_Uart_Led_Data_Quoll", lib.GetUartLedData, error) &&
        bind(handle, "Devcie_Get_Led_Mode_Data_Quoll", lib.GetLedModeData, error) &&
        bind(handle, "Devcie_Get_Key_Mode_Quoll", lib.GetKeyMode, error) &&
        bind(handle, "Devcie_Set_Key_Mode_Quoll", lib.SetKeyMode, error) &&
        bind(handle, "Devcie_Get_Macro_Key_Quoll", lib.GetMacroKey, error) &&
        bind(handle, "Devcie_Set_Macro_Key_Quoll", lib.SetMacroKey, error) &&
        bind(handle, "Device_Get_Fire_Key_Data_Quoll", lib.GetFireKeyData, error) &&
        bind(handle, "Device_Set_Fire_Key_Data_Quoll", lib.SetFireKeyData, error) &&
        bind(handle, "Device_Get_Fire_Macro_Data_Quoll", lib.GetFireMacroData, error) &&
        bind(handle, "Device_Get_Macro_Data_Quoll", lib.GetMacroData, error) &&
        bind(handle, "Device_Set_Macro_Data_Quoll", lib.SetMacroData, error) &&
        bind(handle, "EEPROM_Save_Configuration_Quoll", lib.SaveConfiguration, error) &&
        bind(handle, "EEPROM_Write_Configuration_Quoll", lib.WriteConfiguration, error);
    // Closing is safe at this point only because no pointer from this handle has reached out.
    if (!ok) {
        dlclose(handle);
        return false;
    }
    // The handle itself is not kept anywhere, so nothing can dlclose it later.
    out = lib;
    return true;
}

std::string executable_folder() {
    // readlink does not write a terminating null. The buffer is zeroed and one byte is held back,
    // and the string below is built from the returned length n rather than relying on a
    // terminator.
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // Both a failure (-1) and an empty result give an empty folder.
    if (n <= 0) {
        return {};
    }
    std::string path(buffer.data(), static_cast<size_t>(n));
    const auto slash = path.rfind('/');
    // Example: "/usr/bin/quollctl" gives "/usr/bin". "/quollctl" has its slash at 0, which keeps
    // "/" rather than an empty string. A path with no slash gives empty.
    return slash == std::string::npos ? std::string{} : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace quollctl
