#pragma once
// What every exported function of the Corvix libraries does around its work.

#include "protocol/hresult.h"

namespace quoll::corvix {

// No C++ exception may unwind into the caller's C or __stdcall frames: a
// failed allocation or thread start is the export's failure result.
template <typename Work>
int run_export(Work&& work) noexcept {
    try {
        return fold_result(work());
    } catch (...) {
        return -1;
    }
}

// The whole-device reads pass a damaged memory through as kEUnexpected, so
// that the caller can tell it from a transport failure.
template <typename Work>
int run_read_export(Work&& work) noexcept {
    try {
        const HResult hr = work();
        if (hr == kEUnexpected) return hr;
        return fold_result(hr);
    } catch (...) {
        return -1;
    }
}

}  // namespace quoll::corvix
