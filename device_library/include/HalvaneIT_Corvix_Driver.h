/* HalvaneIT_Corvix_Driver: configuration library for mice with the Corvix
 * controller in driver mode: 40960 bytes of memory, long macros, and an
 * LED/DPI word (current DPI level, LED on/off, LED mode, LED step) that the
 * host keeps. Staging and results as in HalvaneIT_Corvix.h. */
#ifndef HALVANEIT_CORVIX_DRIVER_H
#define HALVANEIT_CORVIX_DRIVER_H

#include "HalvaneIT_Corvix_Common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CORVIX_DRIVER_MEMORY_SIZE 40960
#define CORVIX_DRIVER_MACRO_DATA_SIZE 2016
/* Where the LED/DPI word sits in the memory image. */
#define CORVIX_DRIVER_LED_CPI_WORD_ADDRESS 160

/* b0..b3: the LED/DPI word, lowest byte first; staged for the next commit. */
CORVIX_EXPORT int CORVIX_API InitMCUDevice_Corvix_Driver(int vid, int pid, unsigned char b0,
                                                         unsigned char b1, unsigned char b2,
                                                         unsigned char b3);
CORVIX_EXPORT int CORVIX_API CloseMCUDevice_Corvix_Driver(void);
CORVIX_EXPORT int CORVIX_API ReadMCUDevice_Corvix_Driver(void);
CORVIX_EXPORT int CORVIX_API WriteMCUDevice_Corvix_Driver(void);
CORVIX_EXPORT int CORVIX_API Device_Get_Key_Mode_Corvix_Driver(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Key_Mode_Corvix_Driver(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_CPI_RGB_Corvix_Driver(int* blue, int* green, int* red,
                                                              int level);
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_RGB_Corvix_Driver(int blue, int green, int red,
                                                              int level);
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_Count_Corvix_Driver(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_Count_Corvix_Driver(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Fire_Time_Corvix_Driver(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Fire_Time_Corvix_Driver(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_CPI_Step_Corvix_Driver(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_Step_Corvix_Driver(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Current_CPI_Corvix_Driver(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Current_CPI_Corvix_Driver(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_CPI_Value_Corvix_Driver(int* dpi, int level);
CORVIX_EXPORT int CORVIX_API Device_Set_CPI_Value_Corvix_Driver(int dpi, int level);
CORVIX_EXPORT int CORVIX_API Device_Get_Pro_File_Data_Corvix_Driver(int table, int key,
                                                                    unsigned char* b0,
                                                                    unsigned char* b1,
                                                                    unsigned char* b2);
CORVIX_EXPORT int CORVIX_API Device_Set_Pro_File_Data_Corvix_Driver(int table, int key,
                                                                    unsigned char b0,
                                                                    unsigned char b1,
                                                                    unsigned char b2);
/* Macros 0 to 18: a 32-byte name and CORVIX_DRIVER_MACRO_DATA_SIZE data bytes. */
CORVIX_EXPORT int CORVIX_API Device_Get_Marco_Buffer_Corvix_Driver(int index, unsigned char* name,
                                                                   unsigned char* data);
CORVIX_EXPORT int CORVIX_API Device_Set_Marco_Buffer_Corvix_Driver(int index,
                                                                   const unsigned char* name,
                                                                   const unsigned char* data);
/* Sends the LED/DPI word now, alone; other staged settings wait for the commit. */
CORVIX_EXPORT int CORVIX_API Device_WriteLedCPIData_Corvix_Driver(unsigned char b0,
                                                                  unsigned char b1,
                                                                  unsigned char b2,
                                                                  unsigned char b3);
CORVIX_EXPORT int CORVIX_API Device_Get_Device_Data_Corvix_Driver(unsigned char* data, int length);
CORVIX_EXPORT int CORVIX_API Device_Set_Device_Data_Corvix_Driver(const unsigned char* data,
                                                                  int length, int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Led_LCPI_Corvix_Driver(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Led_LCPI_Corvix_Driver(int value);
CORVIX_EXPORT int CORVIX_API Device_Get_Led_B4CPI_Corvix_Driver(int* value);
CORVIX_EXPORT int CORVIX_API Device_Set_Led_B4CPI_Corvix_Driver(int value);

#ifdef __cplusplus
}
#endif

#endif
