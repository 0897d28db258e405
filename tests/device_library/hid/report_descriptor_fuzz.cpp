// Fuzz entry point for the report descriptor parser: descriptors come from
// whatever device is plugged in. Built as a libFuzzer target with clang, and
// run over a corpus with mutations by an ordinary test everywhere.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using quoll::hid::ReportDescriptor;
    const auto parsed = ReportDescriptor::parse(std::span<const uint8_t>(data, size));
    if (!parsed) return 0;
    // The whole descriptor's lengths are maxima over all reports, so no
    // collection can declare more.
    for (const auto& collection : parsed->collections()) {
        if (collection.lengths.input > parsed->lengths().input ||
            collection.lengths.output > parsed->lengths().output ||
            collection.lengths.feature > parsed->lengths().feature)
            std::abort();
    }
    return 0;
}
