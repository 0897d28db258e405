#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quollctl {

// One record of a macro file (".hex"): 16 bytes of UTF-16 big-endian name and
// 224 bytes of macro event bytes, zero padded.
struct MacroRecord {
    std::string name;
    // Up to and including the 0x00 terminator; empty when the events run to
    // the end of the record without one.
    std::vector<uint8_t> events;
};

constexpr size_t kMacroRecordSize = 240;
// The most a macro file holds: the desktop program reads files into a buffer
// of this size, so records past it do not exist for it either.
constexpr size_t kMaxMacroFileSize = 204800;

// The event bytes of one record's 224-byte event field, walked event by
// event so that a 0x00 operand is not taken for the terminator.
std::vector<uint8_t> record_events(std::span<const uint8_t> field);

// Every whole record of a macro file (a trailing part record is ignored).
// Refuses what is not a regular file and a file longer than kMaxMacroFileSize,
// reading at most one byte more than that.
std::optional<std::vector<MacroRecord>> read_macro_file(const std::string& path,
                                                        std::string& error);

}  // namespace quollctl
