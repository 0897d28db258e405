#pragma once
// A millisecond count that only moves forward: key chords and recorded
// delays measure time between key events with it.

#include <cstdint>
#include <functional>

namespace key_macro {

std::uint64_t MillisecondClock();

// Where a dialog reads the time; tests give a clock of their own.
using Clock = std::function<std::uint64_t()>;

}  // namespace key_macro
