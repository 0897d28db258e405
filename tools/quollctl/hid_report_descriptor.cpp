/*
 * Walks a HID report descriptor once and sums the bits each Input and Feature main item declares,
 * per report ID, both over the whole descriptor and per top-level collection. Report Size, Report
 * Count and Report ID global items set the state that each main item multiplies out, and Push and
 * Pop save and restore that state. Both public functions run the same parse and turn the bit
 * totals into byte lengths of the longest report, with one report ID byte counted.
 */
#include "hid_report_descriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace quollctl {

namespace {

struct GlobalState {
    uint32_t report_size = 0;
    uint32_t report_count = 0;
    uint32_t report_id = 0;
};

// Rounds the largest bit total up to whole bytes and adds one byte for the report ID, so a 12-bit
// report gives (12+7)/8+1 = 3; an empty map, or totals that are all zero, gives 0.
int longest(const std::map<uint32_t, uint32_t>& bits_by_id) {
    uint32_t most = 0;
    for (const auto& [id, bits] : bits_by_id) {
        most = std::max(most, bits);
    }
    return most == 0 ? 0 : static_cast<int>((most + 7) / 8 + 1);
}

struct Bits {
    std::map<uint32_t, uint32_t> input, feature;  // by report ID

    ReportLengths lengths() const { return {longest(input), longest(feature)}; }
};

struct ParsedBits {
    Bits whole;
    std::vector<Bits> collections;
};

// A short item is a prefix byte followed by 0, 1, 2 or 4 little-endian data bytes. A long item is
// skipped by its declared size. A truncated item ends the walk. Local items are stepped over
// unread.
ParsedBits parse(std::span<const uint8_t> d) {
    ParsedBits bits;
    GlobalState state;
    std::vector<GlobalState> stack;
    int depth = 0;

    size_t i = 0;
    while (i < d.size()) {
        const uint8_t prefix = d[i];
        if (prefix == 0xFE) {  // long item: data size in the next byte
            if (i + 1 >= d.size()) {
                break;
            }
            // A long item is the prefix, a size byte, a tag byte and then that many data bytes.
            i += 3 + d[i + 1];
            continue;
        }
        // Size code 3 means four data bytes. A prefix such as 0x75 has size code 1, so it carries
        // one data byte.
        const size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        if (i + 1 + size > d.size()) {
            break;  // truncated descriptor: keep what was declared so far
        }
        uint32_t data = 0;
        for (size_t k = 0; k < size; ++k) {
            data |= static_cast<uint32_t>(d[i + 1 + k]) << (8 * k);
        }
        const uint8_t type = (prefix >> 2) & 0x03;
        const uint8_t tag = prefix >> 4;
        if (type == 0) {  // main item
            // Uses size times count as the globals stand now. Report Size 8 with Report Count 7
            // adds 56 bits to the current report ID.
            const uint32_t item_bits = state.report_size * state.report_count;
            // Only a collection opened at depth 0 gets an entry, so items in nested collections
            // add to their top-level one; a main item outside every collection counts only in the
            // whole.
            Bits* in_collection =
                depth > 0 && !bits.collections.empty() ? &bits.collections.back() : nullptr;
            if (tag == 0x8 || tag == 0xB) {
                auto& whole = tag == 0x8 ? bits.whole.input : bits.whole.feature;
                whole[state.report_id] += item_bits;
                if (in_collection) {
                    auto& own = tag == 0x8 ? in_collection->input : in_collection->feature;
                    own[state.report_id] += item_bits;
                }
            } else if (tag == 0xA) {  // collection
                // depth counts open collections, and only an outermost Collection starts a new
                // entry.
                if (depth++ == 0) {
                    bits.collections.emplace_back();
                }
            } else if (tag == 0xC && depth > 0) {  // end collection
                --depth;
            }
        } else if (type == 1) {  // global item
            switch (tag) {
                case 0x7:
                    state.report_size = data;
                    break;
                case 0x8:
                    state.report_id = data;
                    break;
                case 0x9:
                    state.report_count = data;
                    break;
                case 0xA:
                    // Push saves only the three tracked globals; a Pop with nothing pushed leaves
                    // the state as it is.
                    stack.push_back(state);
                    break;
                case 0xB:
                    if (!stack.empty()) {
                        state = stack.back();
                        stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
        }
        i += 1 + size;
    }
    return bits;
}

}  // namespace

ReportLengths report_lengths(std::span<const uint8_t> d) {
    return parse(d).whole.lengths();
}

std::vector<ReportLengths> top_level_report_lengths(std::span<const uint8_t> d) {
    std::vector<ReportLengths> lengths;
    for (const Bits& collection : parse(d).collections) {
        lengths.push_back(collection.lengths());
    }
    return lengths;
}

}  // namespace quollctl
