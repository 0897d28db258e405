/* HalvaneIT_Corvix: configuration library for mice with the Corvix controller.
 *
 * One device per loaded library. Setters stage edits over the library's copy
 * of the device's 2048-byte memory, and getters see them; nothing reaches the
 * device until WriteMCUDevice_Corvix (everything staged) or WriteFireData_Corvix
 * (the fire settings) merges the edits into the device's memory read at that
 * moment, writes the changes and reads them back. Edits the device does not
 * hold afterwards stay staged for the next commit. ReadMCUDevice_Corvix
 * replaces the copy with the device's memory and drops the edits. Every
 * function returns 0 on success and -1 on failure, except ReadMCUDevice_Corvix
 * (see CORVIX_E_UNEXPECTED). */
#ifndef HALVANEIT_CORVIX_H
#define HALVANEIT_CORVIX_H

#include "HalvaneIT_Corvix_Common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CORVIX_MEMORY_SIZE 2048
/* Device_Get_Marco_Buffer_Corvix fills this many data bytes. */
#define CORVIX_MACRO_DATA_SIZE 224

/* Called on the library's own thread when the user changes the profile or the
 * DPI level (counted from 0) with the mouse's buttons. */
typedef void(CORVIX_CALLBACK* CorvixChangeCallback)(int* profile, int* cpiLevel, void* user);

CORVIX_EXPORT int CORVIX_API InitMCUDevice_Corvix(int vid, int pid);
CORVIX_EXPORT int CORVIX_API Device_Get_Led_Type_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Led_Type_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Led_On_Off_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Led_On_Off_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Led_B4CPI_On_Off_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Led_B4CPI_On_Off_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Led_LCPI_On_Off_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Led_LCPI_On_Off_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Led_FireFn_On_Off_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Led_FireFn_On_Off_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Save_KeyMode_On_Off_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Save_KeyMode_On_Off_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Key_Mode_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Key_Mode_Corvix(int value);
/* Colours: blue, green, red, then the DPI level counted from 1. */
CORVIX_EXPORT int CORVIX_API Device_Get_CPI_RGB_Corvix(int* blue, int* green, int* red, int level);
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_RGB_Corvix(int blue, int green, int red, int level);
CORVIX_EXPORT int CORVIX_API Device_Get_MCULED_Control_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_MCULED_Control_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Key_Count_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Key_Count_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_MCULED_Count_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_MCULED_Count_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_MCULED_Current_Mode_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_MCULED_Current_Mode_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_RB_Current_Mode_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_RB_Current_Mode_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_MCULED_Current_Step_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_MCULED_Current_Step_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_MiddleKey_Press_Type_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_MiddleKey_Press_Type_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_CPIKey_Press_Type_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_CPIKey_Press_Type_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_GunKey_Press_Type_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_GunKey_Press_Type_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_Count_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_Count_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_Time_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_Time_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Sensor_Ori_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Sensor_Ori_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_DeviceVID_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_DeviceVID_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_DevicePID_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_DevicePID_Corvix(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_CPI_Step_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_Step_Corvix(int value);
/* The current DPI level, counted from 0. */
CORVIX_EXPORT int CORVIX_API Device_Get_Current_CPI_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Current_CPI_Corvix(int value);
/* DPI value of a level counted from 0. */
CORVIX_EXPORT int CORVIX_API Device_Get_CPI_Value_Corvix(int* dpi, int level);
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_Value_Corvix(int dpi, int level);
/* One key of key table 0 or 1: its three assignment bytes. */
CORVIX_EXPORT int CORVIX_API Device_Get_Pro_File_Data_Corvix(int table, int key, unsigned char* b0,
                                                             unsigned char* b1, unsigned char* b2);
CORVIX_EXPORT int CORVIX_API Device_Set_Pro_File_Data_Corvix(int table, int key, unsigned char b0,
                                                             unsigned char b1, unsigned char b2);
/* Fire entries 0 to 9. */
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_Macro_Data_Corvix(int entry, unsigned char* b0,
                                                               unsigned char* b1, unsigned char* b2);
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_Macro_Data_Corvix(int entry, unsigned char b0,
                                                               unsigned char b1, unsigned char b2);
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_YAxis_Corvix(int entry, int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_YAxis_Corvix(int entry, int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_RGB_Corvix(int* blue, int* green, int* red, int entry);
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_RGB_Corvix(int blue, int green, int red, int entry);
/* length: 1 to CORVIX_FIRE_BUFFER_SIZE bytes. */
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_Buffer_Corvix(int entry, unsigned char* data, int length);
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_Buffer_Corvix(int entry, const unsigned char* data,
                                                           int length);
/* Macros 0 to 3: a 32-byte name (UTF-16, high byte first) and
 * CORVIX_MACRO_DATA_SIZE data bytes. */
CORVIX_EXPORT int CORVIX_API Device_Get_Marco_Buffer_Corvix(int index, unsigned char* name,
                                                            unsigned char* data);
CORVIX_EXPORT int CORVIX_API Device_Set_Marco_Buffer_Corvix(int index, const unsigned char* name,
                                                            const unsigned char* data);
CORVIX_EXPORT int CORVIX_API Device_Get_MCU_LED_Source_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_MCU_LED_Source_Corvix(int value);
CORVIX_EXPORT int CORVIX_API WriteMCUDevice_Corvix(void);
CORVIX_EXPORT int CORVIX_API WriteFireData_Corvix(void);
CORVIX_EXPORT int CORVIX_API ReadMCUDevice_Corvix(void);
/* One byte of the device's memory, read now. */
CORVIX_EXPORT int CORVIX_API Device_Get_Data_By_Addr_Corvix(int* value, int address);
CORVIX_EXPORT int CORVIX_API CloseMCUDevice_Corvix(void);
/* The device's whole memory, read now; length at least CORVIX_MEMORY_SIZE. */
CORVIX_EXPORT int CORVIX_API Device_Get_Device_Data_Corvix(unsigned char* data, int length);
/* A whole memory image (length CORVIX_MEMORY_SIZE, intact checksums) written
 * to the device at once; value is the caller's and not used. */
CORVIX_EXPORT int CORVIX_API Device_Set_Device_Data_Corvix(const unsigned char* data, int length,
                                                           int value);
/* B4CPI, LCPI, FireFn and SaveKeyMode switches together, each 0 or 1. */
CORVIX_EXPORT int CORVIX_API Device_Get_LedSpecialKeys_Corvix(int* k0, int* k1, int* k2, int* k3);
CORVIX_EXPORT int CORVIX_API Device_Set_LedSpecialKeys_Corvix(int k0, int k1, int k2, int k3);
/* The profile (low byte) and DPI level (next byte) as last known. */
CORVIX_EXPORT int CORVIX_API Device_Get_Change_Data_Corvix(int* value);
CORVIX_EXPORT int CORVIX_API Device_SetCallBack_Corvix(CorvixChangeCallback callback, void* user);

#ifdef __cplusplus
}
#endif

#endif
