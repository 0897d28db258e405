/* HalvaneIT_Vimbra: configuration library for mice with the Vimbra controller.
 *
 * The Vimbra controller speaks the Quoll protocol with two profiles and seven
 * fire macros, and adds combo keys, an increased random time and a
 * colour-cycle ("RGB") lighting mode with its own speed; these functions work
 * as their Quoll namesakes in HalvaneIT_Quoll.h except where noted. One
 * device per loaded library. Integers are 32-bit; bytes travel widened in
 * 32-bit slots. Unless noted otherwise a function returns 0 on success and
 * -1 on failure. ReadDeviceData_Vimbra returns 0 or the negative HRESULT of
 * the failure: VIMBRA_E_UNEXPECTED means the configuration stored in the
 * device is damaged. */
#ifndef HALVANEIT_VIMBRA_H
#define HALVANEIT_VIMBRA_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VIMBRA_API __stdcall
#define VIMBRA_CALLBACK __cdecl
#else
#define VIMBRA_API
#define VIMBRA_CALLBACK
#endif

#if defined(HALVANEIT_VIMBRA_BUILDING) && !defined(_WIN32)
#define VIMBRA_EXPORT __attribute__((visibility("default")))
#else
/* Windows exports come from the module-definition file, undecorated. */
#define VIMBRA_EXPORT
#endif

/* Device_Get_Macro_Data_Vimbra: header takes VIMBRA_MACRO_HEADER_SIZE bytes, data
 * VIMBRA_MACRO_DATA_SIZE. */
#define VIMBRA_MACRO_HEADER_SIZE 16
#define VIMBRA_MACRO_DATA_SIZE 408

#define VIMBRA_E_FAIL ((int)0x80004005)
#define VIMBRA_E_HANDLE ((int)0x80070006)
#define VIMBRA_E_UNEXPECTED ((int)0x8000FFFF)

/* Called on the library's notification thread when the user changes the
 * profile or the DPI level with the mouse's own buttons. */
typedef void(VIMBRA_CALLBACK* VimbraChangeCallback)(int* profile, int* cpiLevel, void* user);

VIMBRA_EXPORT int VIMBRA_API InitMCUDevice_Vimbra(int vid, int pid, int optionFlag);
VIMBRA_EXPORT int VIMBRA_API Device_Get_LED_Breath_Mode_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Device_Set_LED_Breath_Mode_Vimbra(int effect);
VIMBRA_EXPORT int VIMBRA_API Device_Get_VID_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Device_Set_VID_Vimbra(int vid);
VIMBRA_EXPORT int VIMBRA_API Device_Get_PID_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Device_Set_PID_Vimbra(int pid);
VIMBRA_EXPORT int VIMBRA_API Device_Get_Number_CPI_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Device_Set_Number_CPI_Vimbra(int count);
VIMBRA_EXPORT int VIMBRA_API Device_Get_CPI_Value_Vimbra(int level, int* out);
VIMBRA_EXPORT int VIMBRA_API Device_Set_CPI_Value_Vimbra(int level, int step);
VIMBRA_EXPORT int VIMBRA_API Device_Get_CPI_Color_Vimbra(int level, unsigned char* r,
                                                         unsigned char* g, unsigned char* b);
VIMBRA_EXPORT int VIMBRA_API Device_Set_CPI_Color_Vimbra(int level, unsigned char r,
                                                         unsigned char g, unsigned char b);
VIMBRA_EXPORT int VIMBRA_API Device_Get_User_Color_Vimbra(int index, unsigned char* r,
                                                          unsigned char* g, unsigned char* b);
VIMBRA_EXPORT int VIMBRA_API Device_Set_User_Color_Vimbra(int index, unsigned char r,
                                                          unsigned char g, unsigned char b);
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_USB_Product_String_Vimbra(char* out);
VIMBRA_EXPORT int VIMBRA_API Devcie_Set_USB_Product_String_Vimbra(const char* text);
VIMBRA_EXPORT int VIMBRA_API Device_Get_Current_CPI_Gear_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Device_Set_Current_CPI_Gear_Vimbra(int level);
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_Macro_Key_Vimbra(int table, int key, unsigned char* b0,
                                                         unsigned char* b1, unsigned char* b2,
                                                         unsigned char* b3);
VIMBRA_EXPORT int VIMBRA_API Devcie_Set_Macro_Key_Vimbra(int table, int key, unsigned char b0,
                                                         unsigned char b1, unsigned char b2,
                                                         unsigned char b3);
VIMBRA_EXPORT int VIMBRA_API Devcie_Import_Base_Macro_Vimbra(const unsigned char* in);
VIMBRA_EXPORT int VIMBRA_API Devcie_Import_Patch_Code_Vimbra(const unsigned char* in);
VIMBRA_EXPORT int VIMBRA_API Devcie_Import_Configuration_Vimbra(const unsigned char* in);
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_Report_Rate_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Devcie_Set_Report_Rate_Vimbra(int code);
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_Sensor_Rotation_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Devcie_Set_Sensor_Rotation_Vimbra(int degrees);
/* modeFlag 0: the speed and second value of the colour-cycle ("RGB")
 * lighting mode, kept apart; any other value: the breathing speed and
 * brightness flag the other modes share. */
VIMBRA_EXPORT int VIMBRA_API Device_Get_LED_Breath_Rate_Vimbra(
    int* speed, int* second, int modeFlag);
VIMBRA_EXPORT int VIMBRA_API Device_Set_LED_Breath_Rate_Vimbra(int speed, int second, int modeFlag);
VIMBRA_EXPORT int VIMBRA_API EEPROM_Save_Configuration_Vimbra(unsigned char* out);
VIMBRA_EXPORT int VIMBRA_API EEPROM_Write_Configuration_Vimbra(
    const unsigned char* in, unsigned char skipCheck);
VIMBRA_EXPORT int VIMBRA_API Device_Get_Data_By_Addr_Vimbra(int* out, int address);
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_Key_Mode_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Devcie_Set_Key_Mode_Vimbra(int mode);
/* Reads the whole configuration; starts the change notifications. */
VIMBRA_EXPORT int VIMBRA_API ReadDeviceData_Vimbra(void);
VIMBRA_EXPORT int VIMBRA_API Device_Get_Fire_Key_Data_Vimbra(int entry, int* count, int* time);
VIMBRA_EXPORT int VIMBRA_API Device_Set_Fire_Key_Data_Vimbra(int entry, int count, int time);
VIMBRA_EXPORT int VIMBRA_API Device_Set_Macro_Data_Vimbra(int index, const unsigned char* header,
                                                          const unsigned char* data, int length);
VIMBRA_EXPORT int VIMBRA_API Device_Get_Macro_Data_Vimbra(int index, unsigned char* header,
                                                          unsigned char* data, int* address,
                                                          int* length);
VIMBRA_EXPORT int VIMBRA_API Device_Get_Fire_Macro_Data_Vimbra(
    int index, unsigned char* record, int* p1, int* p2, int* c0, int* c1, int* c2);
VIMBRA_EXPORT int VIMBRA_API Device_Set_Fire_Macro_Data_Vimbra(
    int index, const unsigned char* record, int p1, int p2, int c0, int c1, int c2);
/* Combo key slot 1-4: four bytes of switch settings. */
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_Combo_Key_Vimbra(int slot, unsigned char* b0,
                                                         unsigned char* b1, unsigned char* b2,
                                                         unsigned char* b3);
VIMBRA_EXPORT int VIMBRA_API Devcie_Set_Combo_Key_Vimbra(int slot, unsigned char b0,
                                                         unsigned char b1, unsigned char b2,
                                                         unsigned char b3);
/* The whole configuration memory read afresh: min(length, 2048) bytes. */
VIMBRA_EXPORT int VIMBRA_API Devcie_Get_Device_Data_Vimbra(unsigned char* data, int length);
VIMBRA_EXPORT int VIMBRA_API Device_Get_Change_Data_Vimbra(int* out);
VIMBRA_EXPORT int VIMBRA_API Device_SetCallBack_Vimbra(VimbraChangeCallback fn, void* user);
/* The increased random time in milliseconds, 0-65535. */
VIMBRA_EXPORT int VIMBRA_API Device_Get_Increased_Random_Time(int* milliseconds);
VIMBRA_EXPORT int VIMBRA_API Device_Set_Increased_Random_Time(int milliseconds);

#ifdef __cplusplus
}
#endif

#endif /* HALVANEIT_VIMBRA_H */
