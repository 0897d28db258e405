/*
 * Reads the steady clock, which never goes backwards, and returns its time since that clock's
 * epoch in whole milliseconds.
 */
#include "key_macro/millisecond_clock.h"

#include <chrono>

namespace key_macro {

std::uint64_t MillisecondClock() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace key_macro
