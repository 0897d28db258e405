#pragma once
// Every entry point the program binds in the six device libraries, per family
// in binding order, each with the exact exported name and its function type.
//
// The Quoll family's types come from the library's own header (included for
// its declarations only: the program binds the library at run time and never
// links it). The Tarsel and Vimbra libraries mirror the Quoll functions under
// their own suffix, so their types are taken from the Quoll namesake except
// where they differ. For the other families the types are those their callers
// use; the names the program binds but never calls get the plain getter
// (int*) or setter (int) shape.
//
// All calls use the platform's own calling convention.

#include "HalvaneIT_Quoll.h"

namespace shell {

// The change callback every family with one shares with the Quoll library.
using DeviceChangeCallback = QuollChangeCallback;

}  // namespace shell

// clang-format off
// Plenn: 12 names.
#define VORTELIN_PLENN_ENTRY_POINTS(X) \
    X(InitMCUDevice, int(int vid, int pid)) \
    X(Device_GetProFileData, int(int table, unsigned char* data)) \
    X(Device_WriteProFileData, int(int table, const unsigned char* data)) \
    X(Device_GetMarcoData, int(int index, unsigned char* name, unsigned char* data)) \
    X(Device_WriteMarcoData, int(int index, const unsigned char* name, const unsigned char* data)) \
    X(Device_GetProFileIndex, int(int* profile)) \
    X(Device_WriteProFileIndex, int(int profile)) \
    X(Device_ReloadDevice, int()) \
    X(Device_ReadEEPromData, int(unsigned char* memory)) \
    X(Device_WriteEEpromData, int(const unsigned char* memory)) \
    X(Device_GetLedData, int(int group, unsigned char* b0, unsigned char* b1, unsigned char* b2, unsigned char* b3)) \
    X(Device_WriteLedData, int(int group, unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3))

// Corvix: 76 names.
#define VORTELIN_CORVIX_ENTRY_POINTS(X) \
    X(InitMCUDevice_Corvix, int(int vid, int pid)) \
    X(Device_Get_Led_Type_Corvix, int(int* value)) \
    X(Device_Set_Led_Type_Corvix, int(int value)) \
    X(Device_Get_Led_On_Off_Corvix, int(int* value)) \
    X(Device_Set_Led_On_Off_Corvix, int(int value)) \
    X(Device_Get_Led_B4CPI_On_Off_Corvix, int(int* value)) \
    X(Device_Set_Led_B4CPI_On_Off_Corvix, int(int value)) \
    X(Device_Get_Led_LCPI_On_Off_Corvix, int(int* value)) \
    X(Device_Set_Led_LCPI_On_Off_Corvix, int(int value)) \
    X(Device_Get_Led_FireFn_On_Off_Corvix, int(int* value)) \
    X(Device_Set_Led_FireFn_On_Off_Corvix, int(int value)) \
    X(Device_Get_Save_KeyMode_On_Off_Corvix, int(int* value)) \
    X(Device_Set_Save_KeyMode_On_Off_Corvix, int(int value)) \
    X(Device_Get_Key_Mode_Corvix, int(int* value)) \
    X(Device_Set_Key_Mode_Corvix, int(int value)) \
    X(Device_Get_CPI_RGB_Corvix, int(int* blue, int* green, int* red, int level)) \
    X(Device_Set_CPI_RGB_Corvix, int(int blue, int green, int red, int level)) \
    X(Device_Get_MCULED_Control_Corvix, int(int* value)) \
    X(Device_Set_MCULED_Control_Corvix, int(int value)) \
    X(Device_Get_Key_Count_Corvix, int(int* value)) \
    X(Device_Set_Key_Count_Corvix, int(int value)) \
    X(Device_Get_MCULED_Count_Corvix, int(int* value)) \
    X(Device_Set_MCULED_Count_Corvix, int(int value)) \
    X(Device_Get_MCULED_Current_Mode_Corvix, int(int* value)) \
    X(Device_Set_MCULED_Current_Mode_Corvix, int(int value)) \
    X(Device_Get_RB_Current_Mode_Corvix, int(int* value)) \
    X(Device_Set_RB_Current_Mode_Corvix, int(int value)) \
    X(Device_Get_MCULED_Current_Step_Corvix, int(int* value)) \
    X(Device_Set_MCULED_Current_Step_Corvix, int(int value)) \
    X(Device_Get_MiddleKey_Press_Type_Corvix, int(int* value)) \
    X(Device_Set_MiddleKey_Press_Type_Corvix, int(int value)) \
    X(Device_Get_CPIKey_Press_Type_Corvix, int(int* value)) \
    X(Device_Set_CPIKey_Press_Type_Corvix, int(int value)) \
    X(Device_Get_GunKey_Press_Type_Corvix, int(int* value)) \
    X(Device_Set_GunKey_Press_Type_Corvix, int(int value)) \
    X(Device_Get_Fire_Count_Corvix, int(int* value)) \
    X(Device_Set_Fire_Count_Corvix, int(int value)) \
    X(Device_Get_Fire_Time_Corvix, int(int* value)) \
    X(Device_Set_Fire_Time_Corvix, int(int value)) \
    X(Device_Get_Sensor_Ori_Corvix, int(int* value)) \
    X(Device_Set_Sensor_Ori_Corvix, int(int value)) \
    X(Device_Get_DeviceVID_Corvix, int(int* value)) \
    X(Device_Set_DeviceVID_Corvix, int(int value)) \
    X(Device_Get_DevicePID_Corvix, int(int* value)) \
    X(Device_Set_DevicePID_Corvix, int(int value)) \
    X(Device_Get_CPI_Step_Corvix, int(int* value)) \
    X(Device_Set_CPI_Step_Corvix, int(int value)) \
    X(Device_Get_Current_CPI_Corvix, int(int* value)) \
    X(Device_Set_Current_CPI_Corvix, int(int value)) \
    X(Device_Get_CPI_Value_Corvix, int(int* dpi, int level)) \
    X(Device_Set_CPI_Value_Corvix, int(int dpi, int level)) \
    X(Device_Get_Pro_File_Data_Corvix, int(int table, int key, unsigned char* b0, unsigned char* b1, unsigned char* b2)) \
    X(Device_Set_Pro_File_Data_Corvix, int(int table, int key, unsigned char b0, unsigned char b1, unsigned char b2)) \
    X(Device_Get_Fire_Macro_Data_Corvix, int(int entry, unsigned char* b0, unsigned char* b1, unsigned char* b2)) \
    X(Device_Set_Fire_Macro_Data_Corvix, int(int entry, unsigned char b0, unsigned char b1, unsigned char b2)) \
    X(Device_Get_Fire_YAxis_Corvix, int(int entry, int* value)) \
    X(Device_Set_Fire_YAxis_Corvix, int(int entry, int value)) \
    X(Device_Get_Fire_RGB_Corvix, int(int* blue, int* green, int* red, int entry)) \
    X(Device_Set_Fire_RGB_Corvix, int(int blue, int green, int red, int entry)) \
    X(Device_Get_Fire_Buffer_Corvix, int(int entry, unsigned char* data, int length)) \
    X(Device_Set_Fire_Buffer_Corvix, int(int entry, const unsigned char* data, int length)) \
    X(Device_Get_Marco_Buffer_Corvix, int(int index, unsigned char* name, unsigned char* data)) \
    X(Device_Set_Marco_Buffer_Corvix, int(int index, const unsigned char* name, const unsigned char* data)) \
    X(Device_Get_MCU_LED_Source_Corvix, int(int* value)) \
    X(Device_Set_MCU_LED_Source_Corvix, int(int value)) \
    X(WriteMCUDevice_Corvix, int()) \
    X(WriteFireData_Corvix, int()) \
    X(ReadMCUDevice_Corvix, int()) \
    X(Device_Get_Data_By_Addr_Corvix, int(int* value, int address)) \
    X(CloseMCUDevice_Corvix, int()) \
    X(Device_Get_Device_Data_Corvix, int(unsigned char* data, int length)) \
    X(Device_Set_Device_Data_Corvix, int(const unsigned char* data, int length, int value)) \
    X(Device_Get_LedSpecialKeys_Corvix, int(int* k0, int* k1, int* k2, int* k3)) \
    X(Device_Set_LedSpecialKeys_Corvix, int(int k0, int k1, int k2, int k3)) \
    X(Device_Get_Change_Data_Corvix, int(int* value)) \
    X(Device_SetCallBack_Corvix, int(shell::DeviceChangeCallback callback, void* user))

// CorvixDriver: 29 names.
#define VORTELIN_CORVIX_DRIVER_ENTRY_POINTS(X) \
    X(InitMCUDevice_Corvix_Driver, int(int vid, int pid, unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3)) \
    X(CloseMCUDevice_Corvix_Driver, int()) \
    X(ReadMCUDevice_Corvix_Driver, int()) \
    X(WriteMCUDevice_Corvix_Driver, int()) \
    X(Device_Get_Key_Mode_Corvix_Driver, int(int* value)) \
    X(Device_Set_Key_Mode_Corvix_Driver, int(int value)) \
    X(Device_Get_CPI_RGB_Corvix_Driver, int(int* blue, int* green, int* red, int level)) \
    X(Device_Set_CPI_RGB_Corvix_Driver, int(int blue, int green, int red, int level)) \
    X(Device_Get_Fire_Count_Corvix_Driver, int(int* value)) \
    X(Device_Set_Fire_Count_Corvix_Driver, int(int value)) \
    X(Device_Get_Fire_Time_Corvix_Driver, int(int* value)) \
    X(Device_Set_Fire_Time_Corvix_Driver, int(int value)) \
    X(Device_Get_CPI_Step_Corvix_Driver, int(int* value)) \
    X(Device_Set_CPI_Step_Corvix_Driver, int(int value)) \
    X(Device_Get_Current_CPI_Corvix_Driver, int(int* value)) \
    X(Device_Set_Current_CPI_Corvix_Driver, int(int value)) \
    X(Device_Get_CPI_Value_Corvix_Driver, int(int* dpi, int level)) \
    X(Device_Set_CPI_Value_Corvix_Driver, int(int dpi, int level)) \
    X(Device_Get_Pro_File_Data_Corvix_Driver, int(int table, int key, unsigned char* b0, unsigned char* b1, unsigned char* b2)) \
    X(Device_Set_Pro_File_Data_Corvix_Driver, int(int table, int key, unsigned char b0, unsigned char b1, unsigned char b2)) \
    X(Device_Get_Marco_Buffer_Corvix_Driver, int(int index, unsigned char* name, unsigned char* data)) \
    X(Device_Set_Marco_Buffer_Corvix_Driver, int(int index, const unsigned char* name, const unsigned char* data)) \
    X(Device_WriteLedCPIData_Corvix_Driver, int(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3)) \
    X(Device_Get_Device_Data_Corvix_Driver, int(unsigned char* data, int length)) \
    X(Device_Set_Device_Data_Corvix_Driver, int(const unsigned char* data, int length, int value)) \
    X(Device_Get_Led_LCPI_Corvix_Driver, int(int* value)) \
    X(Device_Set_Led_LCPI_Corvix_Driver, int(int value)) \
    X(Device_Get_Led_B4CPI_Corvix_Driver, int(int* value)) \
    X(Device_Set_Led_B4CPI_Corvix_Driver, int(int value))

// Quoll: 53 names.
#define VORTELIN_QUOLL_ENTRY_POINTS(X) \
    X(InitMCUDevice_Quoll, decltype(::InitMCUDevice_Quoll)) \
    X(Device_Get_LED_Breath_Mode_Quoll, decltype(::Device_Get_LED_Breath_Mode_Quoll)) \
    X(Device_Set_LED_Breath_Mode_Quoll, decltype(::Device_Set_LED_Breath_Mode_Quoll)) \
    X(Device_Get_VID_Quoll, decltype(::Device_Get_VID_Quoll)) \
    X(Device_Set_VID_Quoll, decltype(::Device_Set_VID_Quoll)) \
    X(Device_Get_PID_Quoll, decltype(::Device_Get_PID_Quoll)) \
    X(Device_Set_PID_Quoll, decltype(::Device_Set_PID_Quoll)) \
    X(Device_Get_Number_CPI_Quoll, decltype(::Device_Get_Number_CPI_Quoll)) \
    X(Device_Set_Number_CPI_Quoll, decltype(::Device_Set_Number_CPI_Quoll)) \
    X(Device_Get_CPI_Value_Quoll, decltype(::Device_Get_CPI_Value_Quoll)) \
    X(Device_Set_CPI_Value_Quoll, decltype(::Device_Set_CPI_Value_Quoll)) \
    X(Device_Get_CPI_Color_Quoll, decltype(::Device_Get_CPI_Color_Quoll)) \
    X(Device_Set_CPI_Color_Quoll, decltype(::Device_Set_CPI_Color_Quoll)) \
    X(Device_Get_User_Color_Quoll, decltype(::Device_Get_User_Color_Quoll)) \
    X(Device_Set_User_Color_Quoll, decltype(::Device_Set_User_Color_Quoll)) \
    X(Devcie_Get_USB_Product_String_Quoll, decltype(::Devcie_Get_USB_Product_String_Quoll)) \
    X(Devcie_Set_USB_Product_String_Quoll, decltype(::Devcie_Set_USB_Product_String_Quoll)) \
    X(Device_Get_Current_CPI_Gear_Quoll, decltype(::Device_Get_Current_CPI_Gear_Quoll)) \
    X(Device_Set_Current_CPI_Gear_Quoll, decltype(::Device_Set_Current_CPI_Gear_Quoll)) \
    X(Devcie_Get_Macro_Key_Quoll, decltype(::Devcie_Get_Macro_Key_Quoll)) \
    X(Devcie_Set_Macro_Key_Quoll, decltype(::Devcie_Set_Macro_Key_Quoll)) \
    X(Devcie_Import_Base_Macro_Quoll, decltype(::Devcie_Import_Base_Macro_Quoll)) \
    X(Devcie_Import_Patch_Code_Quoll, decltype(::Devcie_Import_Patch_Code_Quoll)) \
    X(Devcie_Import_Configuration_Quoll, decltype(::Devcie_Import_Configuration_Quoll)) \
    X(Devcie_Get_Report_Rate_Quoll, decltype(::Devcie_Get_Report_Rate_Quoll)) \
    X(Devcie_Set_Report_Rate_Quoll, decltype(::Devcie_Set_Report_Rate_Quoll)) \
    X(Devcie_Get_Sensor_Rotation_Quoll, decltype(::Devcie_Get_Sensor_Rotation_Quoll)) \
    X(Devcie_Set_Sensor_Rotation_Quoll, decltype(::Devcie_Set_Sensor_Rotation_Quoll)) \
    X(Device_Get_LED_Breath_Rate_Quoll, decltype(::Device_Get_LED_Breath_Rate_Quoll)) \
    X(Device_Set_LED_Breath_Rate_Quoll, decltype(::Device_Set_LED_Breath_Rate_Quoll)) \
    X(EEPROM_Save_Configuration_Quoll, decltype(::EEPROM_Save_Configuration_Quoll)) \
    X(EEPROM_Write_Configuration_Quoll, decltype(::EEPROM_Write_Configuration_Quoll)) \
    X(Device_Get_Data_By_Addr_Quoll, decltype(::Device_Get_Data_By_Addr_Quoll)) \
    X(Devcie_Get_Key_Mode_Quoll, decltype(::Devcie_Get_Key_Mode_Quoll)) \
    X(Devcie_Set_Key_Mode_Quoll, decltype(::Devcie_Set_Key_Mode_Quoll)) \
    X(ReadDeviceData_Quoll, decltype(::ReadDeviceData_Quoll)) \
    X(Device_Get_Fire_Key_Data_Quoll, decltype(::Device_Get_Fire_Key_Data_Quoll)) \
    X(Device_Set_Fire_Key_Data_Quoll, decltype(::Device_Set_Fire_Key_Data_Quoll)) \
    X(Device_Set_Macro_Data_Quoll, decltype(::Device_Set_Macro_Data_Quoll)) \
    X(Device_Get_Macro_Data_Quoll, decltype(::Device_Get_Macro_Data_Quoll)) \
    X(Device_Get_Fire_Macro_Data_Quoll, decltype(::Device_Get_Fire_Macro_Data_Quoll)) \
    X(Device_Set_Fire_Macro_Data_Quoll, decltype(::Device_Set_Fire_Macro_Data_Quoll)) \
    X(Device_Get_Change_Data_Quoll, decltype(::Device_Get_Change_Data_Quoll)) \
    X(Device_SetCallBack_Quoll, decltype(::Device_SetCallBack_Quoll)) \
    X(Device_SetResetCallBack_Quoll, decltype(::Device_SetResetCallBack_Quoll)) \
    X(Devcie_Get_Uart_Led_Data_Quoll, decltype(::Devcie_Get_Uart_Led_Data_Quoll)) \
    X(Devcie_Set_Uart_Led_Data_Quoll, decltype(::Devcie_Set_Uart_Led_Data_Quoll)) \
    X(Devcie_Get_Led_Mode_Data_Quoll, decltype(::Devcie_Get_Led_Mode_Data_Quoll)) \
    X(Devcie_Set_Led_Mode_Data_Quoll, decltype(::Devcie_Set_Led_Mode_Data_Quoll)) \
    X(Devcie_Set_LED_Power_Quoll, decltype(::Devcie_Set_LED_Power_Quoll)) \
    X(Devcie_Get_LED_Power_Quoll, decltype(::Devcie_Get_LED_Power_Quoll)) \
    X(Device_Get_Uart_Led_Voice_Control_Quoll, decltype(::Device_Get_Uart_Led_Voice_Control_Quoll)) \
    X(Device_Set_Uart_Led_Voice_Control_Quoll, decltype(::Device_Set_Uart_Led_Voice_Control_Quoll))

// Tarsel: 44 names.
#define VORTELIN_TARSEL_ENTRY_POINTS(X) \
    X(InitMCUDevice_Tarsel, decltype(::InitMCUDevice_Quoll)) \
    X(Device_Get_LED_Breath_Mode_Tarsel, decltype(::Device_Get_LED_Breath_Mode_Quoll)) \
    X(Device_Set_LED_Breath_Mode_Tarsel, decltype(::Device_Set_LED_Breath_Mode_Quoll)) \
    X(Device_Get_VID_Tarsel, decltype(::Device_Get_VID_Quoll)) \
    X(Device_Set_VID_Tarsel, decltype(::Device_Set_VID_Quoll)) \
    X(Device_Get_PID_Tarsel, decltype(::Device_Get_PID_Quoll)) \
    X(Device_Set_PID_Tarsel, decltype(::Device_Set_PID_Quoll)) \
    X(Device_Get_Number_CPI_Tarsel, decltype(::Device_Get_Number_CPI_Quoll)) \
    X(Device_Set_Number_CPI_Tarsel, decltype(::Device_Set_Number_CPI_Quoll)) \
    X(Device_Get_CPI_Value_Tarsel, decltype(::Device_Get_CPI_Value_Quoll)) \
    X(Device_Set_CPI_Value_Tarsel, decltype(::Device_Set_CPI_Value_Quoll)) \
    X(Device_Get_CPI_Color_Tarsel, decltype(::Device_Get_CPI_Color_Quoll)) \
    X(Device_Set_CPI_Color_Tarsel, decltype(::Device_Set_CPI_Color_Quoll)) \
    X(Device_Get_User_Color_Tarsel, decltype(::Device_Get_User_Color_Quoll)) \
    X(Device_Set_User_Color_Tarsel, decltype(::Device_Set_User_Color_Quoll)) \
    X(Devcie_Get_USB_Product_String_Tarsel, decltype(::Devcie_Get_USB_Product_String_Quoll)) \
    X(Devcie_Set_USB_Product_String_Tarsel, decltype(::Devcie_Set_USB_Product_String_Quoll)) \
    X(Device_Get_Current_CPI_Gear_Tarsel, decltype(::Device_Get_Current_CPI_Gear_Quoll)) \
    X(Device_Set_Current_CPI_Gear_Tarsel, decltype(::Device_Set_Current_CPI_Gear_Quoll)) \
    X(Devcie_Get_Macro_Key_Tarsel, decltype(::Devcie_Get_Macro_Key_Quoll)) \
    X(Devcie_Set_Macro_Key_Tarsel, decltype(::Devcie_Set_Macro_Key_Quoll)) \
    X(Devcie_Import_Base_Macro_Tarsel, decltype(::Devcie_Import_Base_Macro_Quoll)) \
    X(Devcie_Import_Patch_Code_Tarsel, decltype(::Devcie_Import_Patch_Code_Quoll)) \
    X(Devcie_Import_Configuration_Tarsel, decltype(::Devcie_Import_Configuration_Quoll)) \
    X(Devcie_Get_Report_Rate_Tarsel, decltype(::Devcie_Get_Report_Rate_Quoll)) \
    X(Devcie_Set_Report_Rate_Tarsel, decltype(::Devcie_Set_Report_Rate_Quoll)) \
    X(Devcie_Get_Sensor_Rotation_Tarsel, decltype(::Devcie_Get_Sensor_Rotation_Quoll)) \
    X(Devcie_Set_Sensor_Rotation_Tarsel, decltype(::Devcie_Set_Sensor_Rotation_Quoll)) \
    X(Device_Get_LED_Breath_Rate_Tarsel, int(int* speed)) \
    X(Device_Set_LED_Breath_Rate_Tarsel, int(int speed)) \
    X(EEPROM_Save_Configuration_Tarsel, decltype(::EEPROM_Save_Configuration_Quoll)) \
    X(EEPROM_Write_Configuration_Tarsel, decltype(::EEPROM_Write_Configuration_Quoll)) \
    X(Device_Get_Data_By_Addr_Tarsel, decltype(::Device_Get_Data_By_Addr_Quoll)) \
    X(Devcie_Get_Key_Mode_Tarsel, decltype(::Devcie_Get_Key_Mode_Quoll)) \
    X(Devcie_Set_Key_Mode_Tarsel, decltype(::Devcie_Set_Key_Mode_Quoll)) \
    X(ReadDeviceData_Tarsel, int()) \
    X(Device_Get_Fire_Key_Data_Tarsel, decltype(::Device_Get_Fire_Key_Data_Quoll)) \
    X(Device_Set_Fire_Key_Data_Tarsel, decltype(::Device_Set_Fire_Key_Data_Quoll)) \
    X(Device_Set_Macro_Data_Tarsel, decltype(::Device_Set_Macro_Data_Quoll)) \
    X(Device_Get_Macro_Data_Tarsel, decltype(::Device_Get_Macro_Data_Quoll)) \
    X(Device_Get_Fire_Macro_Data_Tarsel, decltype(::Device_Get_Fire_Macro_Data_Quoll)) \
    X(Device_Set_Fire_Macro_Data_Tarsel, decltype(::Device_Set_Fire_Macro_Data_Quoll)) \
    X(Device_Get_Change_Data_Tarsel, decltype(::Device_Get_Change_Data_Quoll)) \
    X(Device_SetCallBack_Tarsel, decltype(::Device_SetCallBack_Quoll))

// Vimbra: 49 names.
#define VORTELIN_VIMBRA_ENTRY_POINTS(X) \
    X(InitMCUDevice_Vimbra, decltype(::InitMCUDevice_Quoll)) \
    X(Device_Get_LED_Breath_Mode_Vimbra, decltype(::Device_Get_LED_Breath_Mode_Quoll)) \
    X(Device_Set_LED_Breath_Mode_Vimbra, decltype(::Device_Set_LED_Breath_Mode_Quoll)) \
    X(Device_Get_VID_Vimbra, decltype(::Device_Get_VID_Quoll)) \
    X(Device_Set_VID_Vimbra, decltype(::Device_Set_VID_Quoll)) \
    X(Device_Get_PID_Vimbra, decltype(::Device_Get_PID_Quoll)) \
    X(Device_Set_PID_Vimbra, decltype(::Device_Set_PID_Quoll)) \
    X(Device_Get_Number_CPI_Vimbra, decltype(::Device_Get_Number_CPI_Quoll)) \
    X(Device_Set_Number_CPI_Vimbra, decltype(::Device_Set_Number_CPI_Quoll)) \
    X(Device_Get_CPI_Value_Vimbra, decltype(::Device_Get_CPI_Value_Quoll)) \
    X(Device_Set_CPI_Value_Vimbra, decltype(::Device_Set_CPI_Value_Quoll)) \
    X(Device_Get_CPI_Color_Vimbra, decltype(::Device_Get_CPI_Color_Quoll)) \
    X(Device_Set_CPI_Color_Vimbra, decltype(::Device_Set_CPI_Color_Quoll)) \
    X(Device_Get_User_Color_Vimbra, decltype(::Device_Get_User_Color_Quoll)) \
    X(Device_Set_User_Color_Vimbra, decltype(::Device_Set_User_Color_Quoll)) \
    X(Devcie_Get_USB_Product_String_Vimbra, decltype(::Devcie_Get_USB_Product_String_Quoll)) \
    X(Devcie_Set_USB_Product_String_Vimbra, decltype(::Devcie_Set_USB_Product_String_Quoll)) \
    X(Device_Get_Current_CPI_Gear_Vimbra, decltype(::Device_Get_Current_CPI_Gear_Quoll)) \
    X(Device_Set_Current_CPI_Gear_Vimbra, decltype(::Device_Set_Current_CPI_Gear_Quoll)) \
    X(Devcie_Get_Macro_Key_Vimbra, decltype(::Devcie_Get_Macro_Key_Quoll)) \
    X(Devcie_Set_Macro_Key_Vimbra, decltype(::Devcie_Set_Macro_Key_Quoll)) \
    X(Devcie_Import_Base_Macro_Vimbra, decltype(::Devcie_Import_Base_Macro_Quoll)) \
    X(Devcie_Import_Patch_Code_Vimbra, decltype(::Devcie_Import_Patch_Code_Quoll)) \
    X(Devcie_Import_Configuration_Vimbra, decltype(::Devcie_Import_Configuration_Quoll)) \
    X(Devcie_Get_Report_Rate_Vimbra, decltype(::Devcie_Get_Report_Rate_Quoll)) \
    X(Devcie_Set_Report_Rate_Vimbra, decltype(::Devcie_Set_Report_Rate_Quoll)) \
    X(Devcie_Get_Sensor_Rotation_Vimbra, decltype(::Devcie_Get_Sensor_Rotation_Quoll)) \
    X(Devcie_Set_Sensor_Rotation_Vimbra, decltype(::Devcie_Set_Sensor_Rotation_Quoll)) \
    X(Device_Get_LED_Breath_Rate_Vimbra, int(int* speed, int* second, int modeFlag)) \
    X(Device_Set_LED_Breath_Rate_Vimbra, int(int speed, int second, int modeFlag)) \
    X(EEPROM_Save_Configuration_Vimbra, decltype(::EEPROM_Save_Configuration_Quoll)) \
    X(EEPROM_Write_Configuration_Vimbra, decltype(::EEPROM_Write_Configuration_Quoll)) \
    X(Device_Get_Data_By_Addr_Vimbra, decltype(::Device_Get_Data_By_Addr_Quoll)) \
    X(Devcie_Get_Key_Mode_Vimbra, decltype(::Devcie_Get_Key_Mode_Quoll)) \
    X(Devcie_Set_Key_Mode_Vimbra, decltype(::Devcie_Set_Key_Mode_Quoll)) \
    X(ReadDeviceData_Vimbra, int()) \
    X(Device_Get_Fire_Key_Data_Vimbra, decltype(::Device_Get_Fire_Key_Data_Quoll)) \
    X(Device_Set_Fire_Key_Data_Vimbra, decltype(::Device_Set_Fire_Key_Data_Quoll)) \
    X(Device_Set_Macro_Data_Vimbra, decltype(::Device_Set_Macro_Data_Quoll)) \
    X(Device_Get_Macro_Data_Vimbra, decltype(::Device_Get_Macro_Data_Quoll)) \
    X(Device_Get_Fire_Macro_Data_Vimbra, decltype(::Device_Get_Fire_Macro_Data_Quoll)) \
    X(Device_Set_Fire_Macro_Data_Vimbra, decltype(::Device_Set_Fire_Macro_Data_Quoll)) \
    X(Devcie_Get_Combo_Key_Vimbra, int(int slot, unsigned char* b0, unsigned char* b1, unsigned char* b2, unsigned char* b3)) \
    X(Devcie_Set_Combo_Key_Vimbra, int(int slot, unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3)) \
    X(Devcie_Get_Device_Data_Vimbra, int(unsigned char* data, int length)) \
    X(Device_Get_Change_Data_Vimbra, decltype(::Device_Get_Change_Data_Quoll)) \
    X(Device_SetCallBack_Vimbra, decltype(::Device_SetCallBack_Quoll)) \
    X(Device_Get_Increased_Random_Time, int(int* value)) \
    X(Device_Set_Increased_Random_Time, int(int value))
// clang-format on
