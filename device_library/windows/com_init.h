#pragma once

#include "protocol/hresult.h"

namespace quoll::windows {

// Makes sure COM is initialised on the calling thread. The library's callers
// open and read devices from more than one thread (the user-interface thread
// and a worker), so every entry point that starts a device conversation asks
// for it. A thread that already runs COM in another apartment model counts as
// initialised. Returns the failure code when COM refuses.
HResult initialise_com_for_this_thread();

}  // namespace quoll::windows
