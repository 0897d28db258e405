#pragma once

#include <HalvaneIT_Quoll.h>

#include <string>

namespace quollctl {

// The exported C surface of HalvaneIT_Quoll, resolved by name from the shared
// library that sits beside the running executable. Only the exports the tool
// calls are bound; a library that lacks one of them is refused as a whole so
// that no command fails half-way with a null pointer.
struct QuollLibrary {
    decltype(&InitMCUDevice_Quoll) InitMCUDevice = nullptr;
    decltype(&ReadDeviceData_Quoll) ReadDeviceData = nullptr;
    decltype(&Device_SetCallBack_Quoll) SetCallBack = nullptr;
    decltype(&Device_SetResetCallBack_Quoll) SetResetCallBack = nullptr;

    decltype(&Device_Get_VID_Quoll) GetVid = nullptr;
    decltype(&Device_Get_PID_Quoll) GetPid = nullptr;
    decltype(&Device_Get_Number_CPI_Quoll) GetNumberCpi = nullptr;
    decltype(&Device_Set_Number_CPI_Quoll) SetNumberCpi = nullptr;
    decltype(&Device_Get_Current_CPI_Gear_Quoll) GetCurrentCpiGear = nullptr;
    decltype(&Device_Set_Current_CPI_Gear_Quoll) SetCurrentCpiGear = nullptr;
    decltype(&Device_Get_CPI_Value_Quoll) GetCpiValue = nullptr;
    decltype(&Device_Set_CPI_Value_Quoll) SetCpiValue = nullptr;
    decltype(&Device_Get_CPI_Color_Quoll) GetCpiColor = nullptr;
    decltype(&Device_Set_CPI_Color_Quoll) SetCpiColor = nullptr;
    decltype(&Devcie_Get_USB_Product_String_Quoll) GetProductString = nullptr;
    decltype(&Devcie_Get_Report_Rate_Quoll) GetReportRate = nullptr;
    decltype(&Devcie_Set_Report_Rate_Quoll) SetReportRate = nullptr;
    decltype(&Devcie_Get_Sensor_Rotation_Quoll) GetSensorRotation = nullptr;
    decltype(&Device_Get_LED_Breath_Mode_Quoll) GetLedBreathMode = nullptr;
    decltype(&Device_Set_LED_Breath_Mode_Quoll) SetLedBreathMode = nullptr;
    decltype(&Device_Get_LED_Breath_Rate_Quoll) GetLedBreathRate = nullptr;
    decltype(&Device_Set_LED_Breath_Rate_Quoll) SetLedBreathRate = nullptr;
    decltype(&Devcie_Get_LED_Power_Quoll) GetLedPower = nullptr;
    decltype(&Devcie_Set_LED_Power_Quoll) SetLedPower = nullptr;
    decltype(&Device_Get_Uart_Led_Voice_Control_Quoll) GetUartLedVoiceControl = nullptr;
    decltype(&Devcie_Get_Uart_Led_Data_Quoll) GetUartLedData = nullptr;
    decltype(&Devcie_Get_Led_Mode_Data_Quoll) GetLedModeData = nullptr;
    decltype(&Devcie_Get_Key_Mode_Quoll) GetKeyMode = nullptr;
    decltype(&Devcie_Set_Key_Mode_Quoll) SetKeyMode = nullptr;
    decltype(&Devcie_Get_Macro_Key_Quoll) GetMacroKey = nullptr;
    decltype(&Devcie_Set_Macro_Key_Quoll) SetMacroKey = nullptr;
    decltype(&Device_Get_Fire_Key_Data_Quoll) GetFireKeyData = nullptr;
    decltype(&Device_Set_Fire_Key_Data_Quoll) SetFireKeyData = nullptr;
    decltype(&Device_Get_Fire_Macro_Data_Quoll) GetFireMacroData = nullptr;
    decltype(&Device_Get_Macro_Data_Quoll) GetMacroData = nullptr;
    decltype(&Device_Set_Macro_Data_Quoll) SetMacroData = nullptr;

    decltype(&EEPROM_Save_Configuration_Quoll) SaveConfiguration = nullptr;
    decltype(&EEPROM_Write_Configuration_Quoll) WriteConfiguration = nullptr;
};

// The file name the library is built under on this platform.
extern const char* const kQuollLibraryFileName;

// Loads the library from `folder` and binds every export above. On failure
// returns false and says why in `error`. The library stays loaded for the
// life of the process: its notification thread must never outlive its code.
bool load_quoll_library(const std::string& folder, QuollLibrary& out, std::string& error);

// Folder of the running executable (symlinks resolved), without a trailing
// slash; empty when it cannot be found out.
std::string executable_folder();

}  // namespace quollctl
