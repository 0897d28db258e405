#include "windows/com_init.h"

#include <windows.h>
#include <objbase.h>

namespace quoll::windows {

HResult initialise_com_for_this_thread() {
    // One successful initialisation per thread is enough; asking again would
    // only pile up references the thread never releases.
    thread_local bool initialised = false;
    if (initialised) return kOk;

    // Apartment-threaded, as the program's user-interface thread already is:
    // asking for the multithreaded model there would be refused.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // RPC_E_CHANGED_MODE: the thread's owner chose the other model, and COM
    // works all the same.
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) return static_cast<HResult>(hr);
    initialised = true;
    return kOk;
}

}  // namespace quoll::windows
