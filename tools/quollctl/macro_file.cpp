#include "macro_file.h"

#include <fstream>
#include <iterator>

#include "device_snapshot.h"

namespace quollctl {

namespace {

size_t event_length(uint8_t code) {
    switch (code) {
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x81:
        case 0x82:
        case 0x83:
        case 0xFD:
            return 2;
        case 0x04:
        case 0xFE:
            return 3;
        default:
            return 1;
    }
}

}  // namespace

std::vector<uint8_t> record_events(std::span<const uint8_t> field) {
    size_t p = 0;
    while (p < field.size()) {
        if (field[p] == 0x00) {
            return {field.begin(), field.begin() + static_cast<std::ptrdiff_t>(p + 1)};
        }
        p += event_length(field[p]);
    }
    return {};
}

std::optional<std::vector<MacroRecord>> read_macro_file(const std::string& path,
                                                        std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<MacroRecord> records;
    for (size_t at = 0; at + kMacroRecordSize <= bytes.size(); at += kMacroRecordSize) {
        MacroRecord r;
        r.name = macro_header_name(bytes.data() + at);
        r.events = record_events(std::span(bytes).subspan(at + 16, kMacroRecordSize - 16));
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace quollctl
