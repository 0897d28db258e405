#pragma once
// The exports the Quoll, Tarsel and Vimbra libraries share: the same
// functions under each family's suffix, working on that library's one
// device context. Each library's export file expands this once and adds the
// exports that are its own.
//
//   VORTELIN_SHARED_EXPORTS(Suffix, context, EXPORT, API, ChangeCallbackType)
//
// `context` names a function returning the library's quoll::DeviceContext&;
// EXPORT and API are the library header's visibility and calling-convention
// macros.

#include "context/device_context.h"
#include "context/export_guard.h"
#include "context/image_settings.h"
#include "context/key_data.h"
#include "context/transfers.h"

// clang-format off
#define VORTELIN_SHARED_EXPORTS(S, CTX, EXPORT, API, CHANGE_CALLBACK) \
EXPORT int API InitMCUDevice_##S(int vid, int pid, int optionFlag) { \
    return ::quoll::run_export([&] { return CTX().init(vid, pid, optionFlag); }); } \
EXPORT int API Device_Get_Change_Data_##S(int* out) { \
    return ::quoll::run_export([&] { return CTX().get_change_data(out); }); } \
EXPORT int API Device_Get_Data_By_Addr_##S(int* out, int address) { \
    return ::quoll::run_export([&] { return CTX().get_data_by_address(out, address); }); } \
EXPORT int API Device_SetCallBack_##S(CHANGE_CALLBACK fn, void* user) { \
    return ::quoll::run_export([&] { CTX().set_change_callback(fn, user); return ::quoll::kOk; }); } \
\
EXPORT int API Device_Get_VID_##S(int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_vid(out); }); } \
EXPORT int API Device_Set_VID_##S(int vid) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_vid(vid); }); } \
EXPORT int API Device_Get_PID_##S(int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_pid(out); }); } \
EXPORT int API Device_Set_PID_##S(int pid) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_pid(pid); }); } \
EXPORT int API Device_Get_Number_CPI_##S(int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_cpi_count(out); }); } \
EXPORT int API Device_Set_Number_CPI_##S(int count) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_cpi_count(count); }); } \
EXPORT int API Device_Get_Current_CPI_Gear_##S(int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_current_cpi_level(out); }); } \
EXPORT int API Device_Set_Current_CPI_Gear_##S(int level) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_current_cpi_level(level); }); } \
EXPORT int API Device_Get_CPI_Value_##S(int level, int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_cpi_step(level, out); }); } \
EXPORT int API Device_Set_CPI_Value_##S(int level, int step) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_cpi_step(level, step); }); } \
EXPORT int API Device_Get_CPI_Color_##S(int level, unsigned char* r, unsigned char* g, unsigned char* b) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_cpi_colour(level, r, g, b); }); } \
EXPORT int API Device_Set_CPI_Color_##S(int level, unsigned char r, unsigned char g, unsigned char b) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_cpi_colour(level, r, g, b); }); } \
EXPORT int API Device_Get_User_Color_##S(int index, unsigned char* r, unsigned char* g, unsigned char* b) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_user_colour(index, r, g, b); }); } \
EXPORT int API Device_Set_User_Color_##S(int index, unsigned char r, unsigned char g, unsigned char b) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_user_colour(index, r, g, b); }); } \
EXPORT int API Devcie_Get_USB_Product_String_##S(char* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_product_string(out); }); } \
EXPORT int API Devcie_Set_USB_Product_String_##S(const char* text) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_product_string(text); }); } \
\
EXPORT int API Devcie_Get_Report_Rate_##S(int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_report_rate(out); }); } \
EXPORT int API Devcie_Set_Report_Rate_##S(int code) { \
    /* Not held: the restart reopens the device, which lets go of it. */ \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).set_report_rate(code); }); } \
EXPORT int API Devcie_Get_Sensor_Rotation_##S(int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_sensor_angle(out); }); } \
EXPORT int API Devcie_Set_Sensor_Rotation_##S(int degrees) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_sensor_angle(degrees); }); } \
EXPORT int API Device_Get_LED_Breath_Mode_##S(int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_led_effect(out); }); } \
EXPORT int API Device_Set_LED_Breath_Mode_##S(int effect) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_led_effect(effect); }); } \
\
EXPORT int API Devcie_Get_Key_Mode_##S(int* out) { \
    return ::quoll::run_export([&] { return ::quoll::ImageSettings(CTX()).get_key_mode(out); }); } \
EXPORT int API Devcie_Set_Key_Mode_##S(int mode) { \
    /* Five writes that switch the mode together, proven: a mode the mouse \
       did not take is a failure. */ \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::ImageSettings(CTX()).set_key_mode(mode); }); } \
EXPORT int API Devcie_Get_Macro_Key_##S(int table, int key, unsigned char* b0, unsigned char* b1, unsigned char* b2, unsigned char* b3) { \
    return ::quoll::run_export([&] { return ::quoll::KeyData(CTX()).get_key(table, key, b0, b1, b2, b3); }); } \
EXPORT int API Devcie_Set_Macro_Key_##S(int table, int key, unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::KeyData(CTX()).set_key(table, key, b0, b1, b2, b3); }); } \
EXPORT int API Device_Get_Fire_Key_Data_##S(int entry, int* count, int* time) { \
    return ::quoll::run_export([&] { return ::quoll::KeyData(CTX()).get_fire_key(entry, count, time); }); } \
EXPORT int API Device_Set_Fire_Key_Data_##S(int entry, int count, int time) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::KeyData(CTX()).set_fire_key(entry, count, time); }); } \
EXPORT int API Device_Get_Fire_Macro_Data_##S(int index, unsigned char* record, int* p1, int* p2, int* c0, int* c1, int* c2) { \
    return ::quoll::run_export([&] { return ::quoll::KeyData(CTX()).get_fire_macro(index, record, p1, p2, c0, c1, c2); }); } \
EXPORT int API Device_Set_Fire_Macro_Data_##S(int index, const unsigned char* record, int p1, int p2, int c0, int c1, int c2) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::KeyData(CTX()).set_fire_macro(index, record, p1, p2, c0, c1, c2); }); } \
EXPORT int API Device_Get_Macro_Data_##S(int index, unsigned char* header, unsigned char* data, int* address, int* length) { \
    return ::quoll::run_export([&] { return ::quoll::KeyData(CTX()).get_macro(index, header, data, address, length); }); } \
EXPORT int API Device_Set_Macro_Data_##S(int index, const unsigned char* header, const unsigned char* data, int length) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::KeyData(CTX()).set_macro(index, header, data, length); }); } \
\
EXPORT int API EEPROM_Save_Configuration_##S(unsigned char* out) { \
    return ::quoll::run_export([&] { return ::quoll::Transfers(CTX()).save_configuration(out); }); } \
EXPORT int API EEPROM_Write_Configuration_##S(const unsigned char* in, unsigned char skipCheck) { \
    return ::quoll::run_export([&] { return ::quoll::Transfers(CTX()).write_configuration(in, skipCheck != 0); }); } \
EXPORT int API Devcie_Import_Configuration_##S(const unsigned char*) { \
    return -1; /* kept for callers that bind it; importing goes through the whole-image write */ } \
EXPORT int API Devcie_Import_Patch_Code_##S(const unsigned char* in) { \
    return ::quoll::run_export([&] { return ::quoll::Transfers(CTX()).import_patch(in); }); } \
EXPORT int API Devcie_Import_Base_Macro_##S(const unsigned char* in) { \
    return ::quoll::run_held_export(CTX(), [&] { return ::quoll::Transfers(CTX()).import_base_macro(in); }); }
// clang-format on
