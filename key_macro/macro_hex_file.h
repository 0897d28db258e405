#pragma once
// Macro files (".hex"): 240-byte records without a header, one per macro:
// the name as 16 bytes of big-endian UTF-16, zero padded, then 224 bytes of
// event bytes, zero padded. A single-macro export is one such record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "key_macro/macro_entry.h"

namespace key_macro {

inline constexpr std::size_t kMacroNameBytes = 16;
inline constexpr std::size_t kMacroNameUnits = kMacroNameBytes / 2;
inline constexpr std::size_t kMacroRecordBytes = kMacroNameBytes + kMacroEventBytes;
// Files are read into a buffer of this size; what lies beyond is ignored.
inline constexpr std::size_t kMacroFileReadLimit = 204800;
inline constexpr std::size_t kMaxMacroRecords = kMacroFileReadLimit / kMacroRecordBytes;  // 853

// Length of the event starting with `code` (operand bytes included).
std::size_t MacroEventLength(std::uint8_t code);

// The events of one record: up to and including the first 0x00 met while
// stepping event by event; empty when no terminator lies inside `events`.
std::vector<std::uint8_t> TerminatedEvents(std::span<const std::uint8_t> events);

// One entry per whole record (at most kMaxMacroRecords; a remainder is
// ignored). An empty name reads as " ".
MacroList DecodeMacroRecords(std::span<const std::uint8_t> bytes);

// The records of `entries` in order. Names longer than 8 UTF-16 units and
// events beyond 224 bytes are cut: the record has no room for them (the
// editors never make such macros).
std::vector<std::uint8_t> EncodeMacroRecords(const MacroList& entries);

// The macros of a regular file (its first kMacroFileReadLimit bytes);
// nullopt when it cannot be opened or is no regular file.
std::optional<MacroList> ReadMacroFile(const std::string& path);
// The same reading through `buffer`, kept by a caller that reads many files.
std::optional<MacroList> ReadMacroFile(const std::string& path, std::vector<std::uint8_t>& buffer);

// Replaces the file at `path` whole (temporary file and rename); false with
// `error` set when it could not, and the old file is then untouched.
bool WriteMacroFile(const MacroList& entries, const std::string& path,
                    std::string* error = nullptr);

}  // namespace key_macro
