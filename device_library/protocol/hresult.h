#pragma once

#include <cstdint>

namespace quoll {

// The library works with Windows-style result codes internally and folds them
// into 0 / -1 at the export boundary.
using HResult = int32_t;

constexpr HResult kOk = 0;
constexpr HResult kEFail = static_cast<HResult>(0x80004005u);
constexpr HResult kEHandle = static_cast<HResult>(0x80070006u);
constexpr HResult kEUnexpected = static_cast<HResult>(0x8000FFFFu);

inline bool failed(HResult hr) { return hr < 0; }
inline int fold_result(HResult hr) { return hr < 0 ? -1 : 0; }

}  // namespace quoll
