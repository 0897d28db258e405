#include "hid_report_descriptor.h"

#include <map>
#include <vector>

namespace quollctl {

namespace {

struct GlobalState {
    uint32_t report_size = 0;
    uint32_t report_count = 0;
    uint32_t report_id = 0;
};

int longest(const std::map<uint32_t, uint32_t>& bits_by_id) {
    uint32_t most = 0;
    for (const auto& [id, bits] : bits_by_id) {
        most = std::max(most, bits);
    }
    return most == 0 ? 0 : static_cast<int>((most + 7) / 8 + 1);
}

}  // namespace

ReportLengths report_lengths(std::span<const uint8_t> d) {
    GlobalState state;
    std::vector<GlobalState> stack;
    std::map<uint32_t, uint32_t> input_bits, feature_bits;

    size_t i = 0;
    while (i < d.size()) {
        const uint8_t prefix = d[i];
        if (prefix == 0xFE) {  // long item: data size in the next byte
            if (i + 1 >= d.size()) {
                break;
            }
            i += 3 + d[i + 1];
            continue;
        }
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
            const uint32_t bits = state.report_size * state.report_count;
            if (tag == 0x8) {
                input_bits[state.report_id] += bits;
            } else if (tag == 0xB) {
                feature_bits[state.report_id] += bits;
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
    return {longest(input_bits), longest(feature_bits)};
}

}  // namespace quollctl
