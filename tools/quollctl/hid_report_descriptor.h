#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// The same per top-level collection, in descriptor order. One hidraw node
// carries every collection of its USB interface, where other systems give
// each top-level collection an interface of its own.
std::vector<ReportLengths> top_level_report_lengths(std::span<const uint8_t> descriptor);

}  // namespace quollctl
