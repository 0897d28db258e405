#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quoll::hid {

// Byte lengths of the longest input, output and feature report, each counting
// the report ID byte in front of the data (a zero byte when the descriptor
// numbers no reports), the way the HID capabilities of an interface declare
// them. 0 when there is no report of that kind.
struct ReportLengths {
    uint16_t input = 0;
    uint16_t output = 0;
    uint16_t feature = 0;

    friend bool operator==(const ReportLengths&, const ReportLengths&) = default;
};

// One top-level collection: what an interface of its own would declare.
struct TopLevelCollection {
    uint16_t usage_page = 0;
    uint16_t usage = 0;
    ReportLengths lengths;
};

// Why a descriptor was refused. The operating system refuses such descriptors
// too, so no interface carrying one can be trusted for its report lengths.
enum class DescriptorFault : uint8_t {
    Truncated,             // an item's data runs past the end
    UnbalancedCollection,  // End Collection without Collection, or one left open
    UnbalancedPushPop,     // Pop without Push, or pushes nested too deep
    InvalidReportId,       // Report ID 0 or above 255
    ReportTooLong,         // a report longer than a 16-bit length can state
};

struct DescriptorError {
    DescriptorFault fault{};
    size_t offset = 0;  // where the offending item starts
};

// A parsed HID report descriptor, reduced to what opening an interface needs.
class ReportDescriptor {
public:
    // The descriptor comes from the device, so any bytes are possible; parsing
    // never reads outside `bytes`. nullopt (and `error`, when given) for a
    // malformed descriptor: rather no figures than half-right ones. Reserved
    // item types and unknown tags are skipped, as they carry no report layout.
    static std::optional<ReportDescriptor> parse(std::span<const uint8_t> bytes,
                                                 DescriptorError* error = nullptr);

    // Over the whole descriptor: what one handle on all its collections sees.
    const ReportLengths& lengths() const { return lengths_; }
    bool uses_report_ids() const { return uses_report_ids_; }
    const std::vector<TopLevelCollection>& collections() const { return collections_; }

private:
    ReportLengths lengths_;
    bool uses_report_ids_ = false;
    std::vector<TopLevelCollection> collections_;
};

}  // namespace quoll::hid
