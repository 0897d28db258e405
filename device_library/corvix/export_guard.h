#pragma once
// What every exported function of the Corvix libraries does around its work,
// and the one device each library works on.

#include "context/library_global.h"
#include "corvix/corvix_device.h"
#include "hid/hid_device.h"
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

// The one controller of a loaded library: each library instantiates this
// for its own family only.
template <const FamilyLayout& layout>
CorvixDevice& library_device() {
    static LibraryGlobal<CorvixDevice> instance(layout, hid::make_default_backend, real_sleeper());
    return instance.get();
}

}  // namespace quoll::corvix

// A getter and a setter of one single-value setting of the export file's
// device().
#define CORVIX_FIELD(getter, setter, field)                                        \
    CORVIX_EXPORT int CORVIX_API getter(int* value) {                              \
        return quoll::corvix::run_export([&] { return device().get(field, value); }); \
    }                                                                              \
    CORVIX_EXPORT int CORVIX_API setter(int value) {                               \
        return quoll::corvix::run_export([&] { return device().set(field, value); }); \
    }
