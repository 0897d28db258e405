/* HalvaneIT_Quoll: configuration library for mice with the Quoll controller.
 *
 * One device per loaded library; every function works on that device.
 * Integers are 32-bit; bytes travel widened in 32-bit slots. Unless noted
 * otherwise a function returns 0 on success and -1 on failure.
 * ReadDeviceData_Quoll returns 0 or the negative HRESULT of the failure:
 * QUOLL_E_UNEXPECTED means the configuration stored in the device is damaged.
 * A setter returns 0 only when the device holds what it wrote (it reads it
 * back); it writes from the device's bytes, read fresh, and needs a successful
 * ReadDeviceData_Quoll first. Missing buffers and indexes or values out of
 * range fail with -1 and send nothing. */
#ifndef HALVANEIT_QUOLL_H
#define HALVANEIT_QUOLL_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define QUOLL_API __stdcall
#define QUOLL_CALLBACK __cdecl
#else
#define QUOLL_API
#define QUOLL_CALLBACK
#endif

#if defined(HALVANEIT_QUOLL_BUILDING) && !defined(_WIN32)
#define QUOLL_EXPORT __attribute__((visibility("default")))
#else
/* Windows exports come from the module-definition file, undecorated. */
#define QUOLL_EXPORT
#endif

#define QUOLL_LAYOUT_CLASSIC 0
#define QUOLL_LAYOUT_STRIP 1

/* Device_Get_Macro_Data_Quoll: header takes QUOLL_MACRO_HEADER_SIZE bytes;
 * data must hold QUOLL_MACRO_DATA_SIZE bytes, the longest macro the largest
 * macro area can store (a macro may run to the end of the area, so it can be
 * longer than the program's own macros, and longer than a macro file's
 * record). */
#define QUOLL_MACRO_HEADER_SIZE 16
#define QUOLL_MACRO_DATA_SIZE 496

#define QUOLL_E_FAIL ((int)0x80004005)
#define QUOLL_E_HANDLE ((int)0x80070006)
#define QUOLL_E_UNEXPECTED ((int)0x8000FFFF)

/* Called on the library's notification thread when the user changes the
 * profile or the DPI level with the mouse's own buttons. */
typedef void(QUOLL_CALLBACK* QuollChangeCallback)(int* profile, int* cpiLevel, void* user);
/* Called inside Device_SetResetCallBack_Quoll: *failed is 1 when the device
 * did not come back after a restart, 0 when it did. */
typedef void(QUOLL_CALLBACK* QuollResetCallback)(int* failed, void* user);

/* Opening, reading and callbacks */
QUOLL_EXPORT int QUOLL_API InitMCUDevice_Quoll(int vid, int pid, int optionFlag);
QUOLL_EXPORT int QUOLL_API ReadDeviceData_Quoll(int* layout);
QUOLL_EXPORT int QUOLL_API Device_Get_Change_Data_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Device_Get_Data_By_Addr_Quoll(int* out, int address);
QUOLL_EXPORT int QUOLL_API Device_SetCallBack_Quoll(QuollChangeCallback fn, void* user);
QUOLL_EXPORT int QUOLL_API Device_SetResetCallBack_Quoll(QuollResetCallback fn, void* user);

/* Identity and CPI */
QUOLL_EXPORT int QUOLL_API Device_Get_VID_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Device_Set_VID_Quoll(int vid);
QUOLL_EXPORT int QUOLL_API Device_Get_PID_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Device_Set_PID_Quoll(int pid);
QUOLL_EXPORT int QUOLL_API Device_Get_Number_CPI_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Device_Set_Number_CPI_Quoll(int count);
QUOLL_EXPORT int QUOLL_API Device_Get_Current_CPI_Gear_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Device_Set_Current_CPI_Gear_Quoll(int level);
QUOLL_EXPORT int QUOLL_API Device_Get_CPI_Value_Quoll(int level, int* out);
QUOLL_EXPORT int QUOLL_API Device_Set_CPI_Value_Quoll(int level, int step);
QUOLL_EXPORT int QUOLL_API Device_Get_CPI_Color_Quoll(int level, unsigned char* r, unsigned char* g,
                                                      unsigned char* b);
QUOLL_EXPORT int QUOLL_API Device_Set_CPI_Color_Quoll(int level, unsigned char r, unsigned char g,
                                                      unsigned char b);
QUOLL_EXPORT int QUOLL_API Device_Get_User_Color_Quoll(int index, unsigned char* r,
                                                       unsigned char* g, unsigned char* b);
QUOLL_EXPORT int QUOLL_API Device_Set_User_Color_Quoll(int index, unsigned char r, unsigned char g,
                                                       unsigned char b);
QUOLL_EXPORT int QUOLL_API Devcie_Get_USB_Product_String_Quoll(char* out);
QUOLL_EXPORT int QUOLL_API Devcie_Set_USB_Product_String_Quoll(const char* text);

/* Report rate, sensor angle, lighting */
QUOLL_EXPORT int QUOLL_API Devcie_Get_Report_Rate_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Devcie_Set_Report_Rate_Quoll(int code);
QUOLL_EXPORT int QUOLL_API Devcie_Get_Sensor_Rotation_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Devcie_Set_Sensor_Rotation_Quoll(int degrees);
QUOLL_EXPORT int QUOLL_API Device_Get_LED_Breath_Mode_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Device_Set_LED_Breath_Mode_Quoll(int effect);
QUOLL_EXPORT int QUOLL_API Device_Get_LED_Breath_Rate_Quoll(int* speed, int* direction);
QUOLL_EXPORT int QUOLL_API Device_Set_LED_Breath_Rate_Quoll(int speed, int direction);
QUOLL_EXPORT int QUOLL_API Devcie_Get_LED_Power_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Devcie_Set_LED_Power_Quoll(int on);
QUOLL_EXPORT int QUOLL_API Device_Get_Uart_Led_Voice_Control_Quoll(unsigned char* value,
                                                                   unsigned char* bit6,
                                                                   unsigned char* bit7);
QUOLL_EXPORT int QUOLL_API Device_Set_Uart_Led_Voice_Control_Quoll(unsigned char value,
                                                                   unsigned char bit6,
                                                                   unsigned char bit7);
QUOLL_EXPORT int QUOLL_API Devcie_Get_Uart_Led_Data_Quoll(int index, unsigned char* r,
                                                          unsigned char* g, unsigned char* b);
QUOLL_EXPORT int QUOLL_API Devcie_Set_Uart_Led_Data_Quoll(int index, unsigned char r,
                                                          unsigned char g, unsigned char b);
QUOLL_EXPORT int QUOLL_API Devcie_Get_Led_Mode_Data_Quoll(unsigned char* out);
QUOLL_EXPORT int QUOLL_API Devcie_Set_Led_Mode_Data_Quoll(const unsigned char* in);

/* Key mode, key tables, rapid fire, macros */
QUOLL_EXPORT int QUOLL_API Devcie_Get_Key_Mode_Quoll(int* out);
QUOLL_EXPORT int QUOLL_API Devcie_Set_Key_Mode_Quoll(int mode);
QUOLL_EXPORT int QUOLL_API Devcie_Get_Macro_Key_Quoll(int table, int key, unsigned char* b0,
                                                      unsigned char* b1, unsigned char* b2,
                                                      unsigned char* b3);
QUOLL_EXPORT int QUOLL_API Devcie_Set_Macro_Key_Quoll(int table, int key, unsigned char b0,
                                                      unsigned char b1, unsigned char b2,
                                                      unsigned char b3);
QUOLL_EXPORT int QUOLL_API Device_Get_Fire_Key_Data_Quoll(int entry, int* count, int* time);
QUOLL_EXPORT int QUOLL_API Device_Set_Fire_Key_Data_Quoll(int entry, int count, int time);
QUOLL_EXPORT int QUOLL_API Device_Get_Fire_Macro_Data_Quoll(int index, unsigned char* record,
                                                            int* p1, int* p2, int* c0, int* c1,
                                                            int* c2);
QUOLL_EXPORT int QUOLL_API Device_Set_Fire_Macro_Data_Quoll(int index, const unsigned char* record,
                                                            int p1, int p2, int c0, int c1, int c2);
/* header: QUOLL_MACRO_HEADER_SIZE bytes; data: QUOLL_MACRO_DATA_SIZE bytes.
 * *length tells how many of the data bytes belong to the macro. */
QUOLL_EXPORT int QUOLL_API Device_Get_Macro_Data_Quoll(int index, unsigned char* header,
                                                       unsigned char* data, int* address,
                                                       int* length);
QUOLL_EXPORT int QUOLL_API Device_Set_Macro_Data_Quoll(int index, const unsigned char* header,
                                                       const unsigned char* data, int length);

/* Whole-image and area transfers */
QUOLL_EXPORT int QUOLL_API EEPROM_Save_Configuration_Quoll(unsigned char* out);
QUOLL_EXPORT int QUOLL_API EEPROM_Write_Configuration_Quoll(const unsigned char* in,
                                                            unsigned char skipCheck);
QUOLL_EXPORT int QUOLL_API Devcie_Import_Configuration_Quoll(const unsigned char* in);
QUOLL_EXPORT int QUOLL_API Devcie_Import_Patch_Code_Quoll(const unsigned char* in);
QUOLL_EXPORT int QUOLL_API Devcie_Import_Base_Macro_Quoll(const unsigned char* in);
QUOLL_EXPORT int QUOLL_API Devcie_Exmport_Base_Macro_Quoll(unsigned char* out);

#ifdef __cplusplus
}
#endif

#endif /* HALVANEIT_QUOLL_H */
