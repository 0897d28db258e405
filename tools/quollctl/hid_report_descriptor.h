#pragma once

#include <cstdint>
#include <span>

namespace quollctl {

struct ReportLengths {
    int input = 0;
    int feature = 0;
};

// The longest input and feature report a HID report descriptor declares, in
// bytes with the report ID byte counted (as the HID class driver of the other
// platform counts them, and as the device library matches on). 0 when the
// descriptor declares none of that kind.
ReportLengths report_lengths(std::span<const uint8_t> descriptor);

}  // namespace quollctl
