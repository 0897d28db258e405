/* HalvaneIT_Plenn: configuration library for the Plenn keyboard.
 *
 * One keyboard per loaded library; every function works on the keyboard the
 * last InitMCUDevice opened. Integers are 32-bit; bytes travel widened in
 * 32-bit slots. Every function returns 0 on success and -1 on failure. */
#ifndef HALVANEIT_PLENN_H
#define HALVANEIT_PLENN_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define PLENN_API __stdcall
#else
#define PLENN_API
#endif

#if defined(HALVANEIT_PLENN_BUILDING) && !defined(_WIN32)
#define PLENN_EXPORT __attribute__((visibility("default")))
#else
/* Windows exports come from the module-definition file, undecorated. */
#define PLENN_EXPORT
#endif

#define PLENN_PROFILE_TABLE_SIZE 216
#define PLENN_PROFILE_TABLES 2
#define PLENN_MACRO_NAME_SIZE 32
#define PLENN_MACRO_DATA_SIZE 144
#define PLENN_MACRO_SLOTS 9
#define PLENN_LED_GROUPS 2
#define PLENN_MEMORY_SIZE 2048

/* Opens the keyboard with these vendor and product IDs (low 16 bits). */
PLENN_EXPORT int PLENN_API InitMCUDevice(int vid, int pid);

/* Key profile table 0 or 1: PLENN_PROFILE_TABLE_SIZE bytes. */
PLENN_EXPORT int PLENN_API Device_GetProFileData(int table, unsigned char* data);
PLENN_EXPORT int PLENN_API Device_WriteProFileData(int table, const unsigned char* data);

/* Macro slot 0 .. PLENN_MACRO_SLOTS - 1: a name of PLENN_MACRO_NAME_SIZE bytes
 * (UTF-16, each code unit high byte first) and PLENN_MACRO_DATA_SIZE bytes of
 * events. */
PLENN_EXPORT int PLENN_API Device_GetMarcoData(int index, unsigned char* name, unsigned char* data);
PLENN_EXPORT int PLENN_API Device_WriteMarcoData(int index, const unsigned char* name,
                                                 const unsigned char* data);

/* The active profile, 0 or 1. */
PLENN_EXPORT int PLENN_API Device_GetProFileIndex(int* profile);
PLENN_EXPORT int PLENN_API Device_WriteProFileIndex(int profile);

/* Makes the keyboard take up what its memory now holds. */
PLENN_EXPORT int PLENN_API Device_ReloadDevice(void);

/* The whole memory, PLENN_MEMORY_SIZE bytes. */
PLENN_EXPORT int PLENN_API Device_ReadEEPromData(unsigned char* memory);
PLENN_EXPORT int PLENN_API Device_WriteEEpromData(const unsigned char* memory);

/* Lighting group 0 or 1: four bytes. */
PLENN_EXPORT int PLENN_API Device_GetLedData(int group, unsigned char* b0, unsigned char* b1,
                                             unsigned char* b2, unsigned char* b3);
PLENN_EXPORT int PLENN_API Device_WriteLedData(int group, unsigned char b0, unsigned char b1,
                                               unsigned char b2, unsigned char b3);

#ifdef __cplusplus
}
#endif

#endif
