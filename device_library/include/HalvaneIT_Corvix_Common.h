/* Calling conventions and result codes shared by the two Corvix libraries. */
#ifndef HALVANEIT_CORVIX_COMMON_H
#define HALVANEIT_CORVIX_COMMON_H

#if defined(_WIN32)
#define CORVIX_API __stdcall
#define CORVIX_CALLBACK __cdecl
#else
#define CORVIX_API
#define CORVIX_CALLBACK
#endif

#if defined(HALVANEIT_CORVIX_BUILDING) && !defined(_WIN32)
#define CORVIX_EXPORT __attribute__((visibility("default")))
#else
/* Windows exports come from the module-definition file, undecorated. */
#define CORVIX_EXPORT
#endif

/* The whole-device reads return 0, CORVIX_E_UNEXPECTED when the memory stored
 * in the device is damaged, or -1 for any other failure. */
#define CORVIX_E_UNEXPECTED ((int)0x8000FFFF)

#define CORVIX_MACRO_NAME_SIZE 32
#define CORVIX_FIRE_BUFFER_SIZE 24

#endif
