#include "library_global.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quoll {

#if defined(_WIN32)

bool process_is_ending() {
    // Looked up rather than imported: the DLLs' import tables stay as they are.
    using ShutdownInProgress = BOOLEAN(WINAPI*)();
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto in_progress = ntdll ? reinterpret_cast<ShutdownInProgress>(reinterpret_cast<void*>(
                                         GetProcAddress(ntdll, "RtlDllShutdownInProgress")))
                                   : nullptr;
    return in_progress && in_progress();
}

#else

// Here exit() leaves the other threads running: the object is torn down
// and its threads joined as on unload.
bool process_is_ending() { return false; }

#endif

}  // namespace quoll
