#pragma once

#include "sim_family.h"

namespace quoll::test {

// Registers, for a family of the Quoll protocol, "<title>/WholeDeviceRead"
// (its shipped library's whole-device read of a simulated mouse on the
// virtual bus) and "<title>/RawRoundTrips" (the same 294 request/answer
// round trips straight on the mouse's socket). The goal: the first within
// 1.3 times the second. Returns a value to initialise a static with.
int register_family_read_benchmarks(const char* title, sim::SimFamily family,
                                    const char* library_file, const char* read_export);

}  // namespace quoll::test
