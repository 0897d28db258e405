/* HalvaneIT_Tarsel: configuration library for mice with the Tarsel controller.
 *
 * The Tarsel controller speaks the Quoll protocol with three profiles and ten
 * fire macros; these functions work as their Quoll namesakes in
 * HalvaneIT_Quoll.h except where noted. One device per loaded library.
 * Integers are 32-bit; bytes travel widened in 32-bit slots. Unless noted
 * otherwise a function returns 0 on success and -1 on failure.
 * ReadDeviceData_Tarsel returns 0 or the negative HRESULT of the failure:
 * TARSEL_E_UNEXPECTED means the configuration stored in the device is damaged. */
#ifndef HALVANEIT_TARSEL_H
#define HALVANEIT_TARSEL_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define TARSEL_API __stdcall
#define TARSEL_CALLBACK __cdecl
#else
#define TARSEL_API
#define TARSEL_CALLBACK
#endif

#if defined(HALVANEIT_TARSEL_BUILDING) && !defined(_WIN32)
#define TARSEL_EXPORT __attribute__((visibility("default")))
#else
/* Windows exports come from the module-definition file, undecorated. */
#define TARSEL_EXPORT
#endif

/* Device_Get_Macro_Data_Tarsel: header takes TARSEL_MACRO_HEADER_SIZE bytes, data
 * TARSEL_MACRO_DATA_SIZE. */
#define TARSEL_MACRO_HEADER_SIZE 16
#define TARSEL_MACRO_DATA_SIZE 496

#define TARSEL_E_FAIL ((int)0x80004005)
#define TARSEL_E_HANDLE ((int)0x80070006)
#define TARSEL_E_UNEXPECTED ((int)0x8000FFFF)

/* Called on the library's notification thread when the user changes the
 * profile or the DPI level with the mouse's own buttons. */
typedef void(TARSEL_CALLBACK* TarselChangeCallback)(int* profile, int* cpiLevel, void* user);

TARSEL_EXPORT int TARSEL_API InitMCUDevice_Tarsel(int vid, int pid, int optionFlag);
TARSEL_EXPORT int TARSEL_API Device_Get_LED_Breath_Mode_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Device_Set_LED_Breath_Mode_Tarsel(int effect);
TARSEL_EXPORT int TARSEL_API Device_Get_VID_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Device_Set_VID_Tarsel(int vid);
TARSEL_EXPORT int TARSEL_API Device_Get_PID_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Device_Set_PID_Tarsel(int pid);
TARSEL_EXPORT int TARSEL_API Device_Get_Number_CPI_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Device_Set_Number_CPI_Tarsel(int count);
TARSEL_EXPORT int TARSEL_API Device_Get_CPI_Value_Tarsel(int level, int* out);
TARSEL_EXPORT int TARSEL_API Device_Set_CPI_Value_Tarsel(int level, int step);
TARSEL_EXPORT int TARSEL_API Device_Get_CPI_Color_Tarsel(int level, unsigned char* r,
                                                         unsigned char* g, unsigned char* b);
TARSEL_EXPORT int TARSEL_API Device_Set_CPI_Color_Tarsel(int level, unsigned char r,
                                                         unsigned char g, unsigned char b);
TARSEL_EXPORT int TARSEL_API Device_Get_User_Color_Tarsel(int index, unsigned char* r,
                                                          unsigned char* g, unsigned char* b);
TARSEL_EXPORT int TARSEL_API Device_Set_User_Color_Tarsel(int index, unsigned char r,
                                                          unsigned char g, unsigned char b);
TARSEL_EXPORT int TARSEL_API Devcie_Get_USB_Product_String_Tarsel(char* out);
TARSEL_EXPORT int TARSEL_API Devcie_Set_USB_Product_String_Tarsel(const char* text);
TARSEL_EXPORT int TARSEL_API Device_Get_Current_CPI_Gear_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Device_Set_Current_CPI_Gear_Tarsel(int level);
TARSEL_EXPORT int TARSEL_API Devcie_Get_Macro_Key_Tarsel(int table, int key, unsigned char* b0,
                                                         unsigned char* b1, unsigned char* b2,
                                                         unsigned char* b3);
TARSEL_EXPORT int TARSEL_API Devcie_Set_Macro_Key_Tarsel(int table, int key, unsigned char b0,
                                                         unsigned char b1, unsigned char b2,
                                                         unsigned char b3);
TARSEL_EXPORT int TARSEL_API Devcie_Import_Base_Macro_Tarsel(const unsigned char* in);
TARSEL_EXPORT int TARSEL_API Devcie_Import_Patch_Code_Tarsel(const unsigned char* in);
TARSEL_EXPORT int TARSEL_API Devcie_Import_Configuration_Tarsel(const unsigned char* in);
TARSEL_EXPORT int TARSEL_API Devcie_Get_Report_Rate_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Devcie_Set_Report_Rate_Tarsel(int code);
TARSEL_EXPORT int TARSEL_API Devcie_Get_Sensor_Rotation_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Devcie_Set_Sensor_Rotation_Tarsel(int degrees);
/* The breathing speed of the built-in lighting. */
TARSEL_EXPORT int TARSEL_API Device_Get_LED_Breath_Rate_Tarsel(int* speed);
TARSEL_EXPORT int TARSEL_API Device_Set_LED_Breath_Rate_Tarsel(int speed);
TARSEL_EXPORT int TARSEL_API EEPROM_Save_Configuration_Tarsel(unsigned char* out);
TARSEL_EXPORT int TARSEL_API EEPROM_Write_Configuration_Tarsel(
    const unsigned char* in, unsigned char skipCheck);
TARSEL_EXPORT int TARSEL_API Device_Get_Data_By_Addr_Tarsel(int* out, int address);
TARSEL_EXPORT int TARSEL_API Devcie_Get_Key_Mode_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Devcie_Set_Key_Mode_Tarsel(int mode);
/* Reads the whole configuration; starts the change notifications. */
TARSEL_EXPORT int TARSEL_API ReadDeviceData_Tarsel(void);
TARSEL_EXPORT int TARSEL_API Device_Get_Fire_Key_Data_Tarsel(int entry, int* count, int* time);
TARSEL_EXPORT int TARSEL_API Device_Set_Fire_Key_Data_Tarsel(int entry, int count, int time);
TARSEL_EXPORT int TARSEL_API Device_Set_Macro_Data_Tarsel(int index, const unsigned char* header,
                                                          const unsigned char* data, int length);
TARSEL_EXPORT int TARSEL_API Device_Get_Macro_Data_Tarsel(int index, unsigned char* header,
                                                          unsigned char* data, int* address,
                                                          int* length);
TARSEL_EXPORT int TARSEL_API Device_Get_Fire_Macro_Data_Tarsel(
    int index, unsigned char* record, int* p1, int* p2, int* c0, int* c1, int* c2);
TARSEL_EXPORT int TARSEL_API Device_Set_Fire_Macro_Data_Tarsel(
    int index, const unsigned char* record, int p1, int p2, int c0, int c1, int c2);
TARSEL_EXPORT int TARSEL_API Device_Get_Change_Data_Tarsel(int* out);
TARSEL_EXPORT int TARSEL_API Device_SetCallBack_Tarsel(TarselChangeCallback fn, void* user);

#ifdef __cplusplus
}
#endif

#endif /* HALVANEIT_TARSEL_H */
