// The Tarsel library's whole-device read against the same round trips raw.
#include "mirror/family_read_bench.h"

namespace {
[[maybe_unused]] const int registered = quoll::test::register_family_read_benchmarks(
    "Tarsel", quoll::sim::SimFamily::Tarsel, TARSEL_LIBRARY_FILE, "ReadDeviceData_Tarsel");
}  // namespace
