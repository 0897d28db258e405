/*
 * Walks a HID report descriptor item by item, keeping the global state with its push/pop stack and
 * the first local Usage. It tallies the bits that each Input, Output or Feature main item adds to
 * its (kind, report ID) pair. One tally spans the whole descriptor and yields its report lengths.
 * A second tally restarts at each top-level Collection and gives that collection its own lengths
 * when it closes. Malformed input stops the parse with a fault and the offset of the item that
 * caused it.
 */
#include "report_descriptor.h"

#include <algorithm>
#include <array>
#include <map>

namespace quoll::hid {

namespace {

enum class ItemType : uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

enum MainTag : uint8_t {
    kInput = 0x8,
    kOutput = 0x9,
    kCollection = 0xA,
    kFeature = 0xB,
    kEndCollection = 0xC,
};

enum GlobalTag : uint8_t {
    kUsagePage = 0x0,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB,
};

constexpr uint8_t kLocalUsage = 0x0;
constexpr uint8_t kLongItemPrefix = 0xFE;

// The operating system allows four; a few more cost nothing and a bound keeps
// hostile input from growing the stack without end.
constexpr size_t kMaxPushDepth = 16;
// The longest report whose length, with its ID byte, still fits 16 bits.
constexpr uint64_t kMaxReportBits = (0xFFFFull - 1) * 8;

enum class Kind : uint8_t { Input, Output, Feature };

struct GlobalState {
    uint32_t usage_page = 0;
    uint32_t report_size = 0;
    uint32_t report_count = 0;
    uint32_t report_id = 0;  // 0 until a Report ID item names one
};

// Bits per (kind, report ID); a report's fields may be spread over many
// main items, even interleaved with other reports.
class ReportTally {
public:
    // False when the report grows past what a length can state.
    bool add(Kind kind, uint32_t report_id, uint64_t bits) {
        // operator[] creates a zero total the first time a kind and ID meet, so the fields of one
        // report spread over many items add up.
        uint64_t& total = bits_[key(kind, report_id)];
        total += bits;
        return total <= kMaxReportBits;
    }

    ReportLengths lengths() const {
        std::array<uint64_t, 3> longest{};
        std::array<bool, 3> present{};
        for (const auto& [k, bits] : bits_) {
            // Report IDs stay within 0..255, so the bits above the low 8 are the kind's index.
            size_t kind = k >> 8;
            present[kind] = true;
            longest[kind] = std::max(longest[kind], bits);
        }
        auto bytes = [&](Kind kind) -> uint16_t {
            size_t i = static_cast<size_t>(kind);
            // Every report carries its ID byte in front, zero when unnumbered.
            return present[i] ? static_cast<uint16_t>((longest[i] + 7) / 8 + 1) : 0;
        };
        return {bytes(Kind::Input), bytes(Kind::Output), bytes(Kind::Feature)};
    }

private:
    static uint32_t key(Kind kind, uint32_t report_id) {
        // The parser rejects IDs above 0xFF, so the ID never reaches the kind bits and each pair
        // gets a key of its own.
        return (static_cast<uint32_t>(kind) << 8) | report_id;
    }
    std::map<uint32_t, uint64_t> bits_;
};

uint32_t little_endian(std::span<const uint8_t> data) {
    uint32_t value = 0;
    // Builds the value from the last byte down, so {0x34, 0x12} gives 0x1234 and an empty span
    // gives 0.
    for (size_t i = data.size(); i-- > 0;) value = (value << 8) | data[i];
    return value;
}

}  // namespace

std::optional<ReportDescriptor> ReportDescriptor::parse(std::span<const uint8_t> bytes,
                                                        DescriptorError* error) {
    ReportDescriptor result;
    GlobalState global;
    std::vector<GlobalState> pushed;
    ReportTally whole;
    ReportTally top_level;
    size_t depth = 0;
    // The first Usage before a Collection names the collection.
    bool has_local_usage = false;
    uint32_t local_usage = 0;
    bool local_usage_extended = false;

    size_t pos = 0;
    size_t item_start = 0;
    auto fail = [&](DescriptorFault fault) -> std::optional<ReportDescriptor> {
        if (error) *error = {fault, item_start};
        return std::nullopt;
    };

    while (pos < bytes.size()) {
        item_start = pos;
        const uint8_t prefix = bytes[pos++];
        if (prefix == kLongItemPrefix) {
            // Long items carry vendor data only: size byte, tag byte, data.
            if (bytes.size() - pos < 2) return fail(DescriptorFault::Truncated);
            const size_t data_size = bytes[pos];
            pos += 2;
            if (bytes.size() - pos < data_size) return fail(DescriptorFault::Truncated);
            pos += data_size;
            continue;
        }
        // Size code 3 means four data bytes. For prefix 0x75, size is 1, type is (0x75 >> 2) & 3 =
        // 1 (Global) and tag is 7 (Report Size).
        const size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        if (bytes.size() - pos < size) return fail(DescriptorFault::Truncated);
        const uint32_t data = little_endian(bytes.subspan(pos, size));
        pos += size;
        const auto type = static_cast<ItemType>((prefix >> 2) & 0x3);
        const uint8_t tag = prefix >> 4;

        switch (type) {
            case ItemType::Main: {
                std::optional<Kind> kind;
                if (tag == kInput) kind = Kind::Input;
                if (tag == kOutput) kind = Kind::Output;
                if (tag == kFeature) kind = Kind::Feature;
                if (kind) {
                    // Both factors are below 2^32, so the product fits.
                    const uint64_t bits =
                        static_cast<uint64_t>(global.report_size) * global.report_count;
                    if (!whole.add(*kind, global.report_id, bits))
                        return fail(DescriptorFault::ReportTooLong);
                    // top_level holds only a subset of what whole has already accepted for the
                    // same key, so its bound cannot be exceeded here.
                    if (depth > 0) top_level.add(*kind, global.report_id, bits);
                } else if (tag == kCollection) {
                    if (depth == 0) {
                        TopLevelCollection collection;
                        // A four-byte Usage carries its own page in the upper 16 bits, so
                        // 0x000C0001 gives page 0x000C and usage 0x0001.
                        collection.usage_page = static_cast<uint16_t>(
                            local_usage_extended ? local_usage >> 16 : global.usage_page);
                        collection.usage = static_cast<uint16_t>(local_usage & 0xFFFF);
                        result.collections_.push_back(collection);
                        // A fresh tally, so each top-level collection counts only its own main
                        // items.
                        top_level = ReportTally();
                    }
                    ++depth;
                } else if (tag == kEndCollection) {
                    if (depth == 0) return fail(DescriptorFault::UnbalancedCollection);
                    // depth can only reach 0 here after a Collection at depth 0 pushed an entry,
                    // so back() is that collection.
                    if (--depth == 0) result.collections_.back().lengths = top_level.lengths();
                }
                // Local items apply to the next main item only.
                has_local_usage = false;
                local_usage = 0;
                local_usage_extended = false;
                break;
            }
            case ItemType::Global:
                switch (tag) {
                    case kUsagePage:
                        global.usage_page = data;
                        break;
                    case kReportSize:
                        global.report_size = data;
                        break;
                    case kReportCount:
                        global.report_count = data;
                        break;
                    case kReportId:
                        // ID 0 is refused as well as anything wider than a byte; the tally keys
                        // rely on that 8-bit limit.
                        if (data == 0 || data > 0xFF) return fail(DescriptorFault::InvalidReportId);
                        global.report_id = data;
                        result.uses_report_ids_ = true;
                        break;
                    case kPush:
                        if (pushed.size() == kMaxPushDepth)
                            return fail(DescriptorFault::UnbalancedPushPop);
                        pushed.push_back(global);
                        break;
                    case kPop:
                        if (pushed.empty()) return fail(DescriptorFault::UnbalancedPushPop);
                        global = pushed.back();
                        pushed.pop_back();
                        break;
                    default:  // logical/physical ranges, units: no bearing on lengths
                        break;
                }
                break;
            case ItemType::Local:
                if (tag == kLocalUsage && !has_local_usage) {
                    has_local_usage = true;
                    local_usage = data;
                    local_usage_extended = size == 4;
                }
                break;
            case ItemType::Reserved:
                break;
        }
    }
    if (depth != 0) {
        // An unclosed collection is known only at the end, so the fault points just past the last
        // byte.
        item_start = bytes.size();
        return fail(DescriptorFault::UnbalancedCollection);
    }
    // Main items outside any collection still count toward these overall lengths.
    result.lengths_ = whole.lengths();
    return result;
}

}  // namespace quoll::hid
