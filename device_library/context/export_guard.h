#pragma once

#include <exception>

#include "context/device_context.h"

namespace quoll {

// No C++ exception may unwind into the caller's C or __stdcall frames: a
// failed allocation or thread start is the export's failure result.
template <typename Work>
HResult guarded(Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return kEFail;
    }
}

// An export's work, folded into 0 / -1.
template <typename Work>
int run_export(Work&& work) noexcept {
    return fold_result(guarded(work));
}

// For exports that talk to the device and stay with it: every report they
// send goes out before any other program's.
template <typename Work>
int run_held_export(DeviceContext& context, Work&& work) noexcept {
    return run_export([&] {
        CommandProtocol::Hold hold(context.protocol());
        return hold.held() ? work() : kEFail;
    });
}

}  // namespace quoll
