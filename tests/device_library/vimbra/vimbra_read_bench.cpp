// The Vimbra library's whole-device read against the same round trips raw.
#include "mirror/family_read_bench.h"

namespace {
[[maybe_unused]] const int registered = quoll::test::register_family_read_benchmarks(
    "Vimbra", quoll::sim::SimFamily::Vimbra, VIMBRA_LIBRARY_FILE, "ReadDeviceData_Vimbra");
}  // namespace
