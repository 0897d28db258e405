/*
 * Turns 240-byte macro records into macro lists and back, and reads and writes whole macro files.
 * Event lengths come from a 256-entry table built at compile time from LengthOfEvent.
 * TerminatedEvents steps through a record's event part one event at a time, so a zero operand byte
 * is not taken for the terminator. Reading goes through platform::ReadFilePrefix into a buffer a
 * caller may reuse, then through DecodeMacroRecords. Writing encodes the whole list and hands it
 * to platform::WriteFileAtomically.
 */
#include "key_macro/macro_hex_file.h"

#include <algorithm>
#include <array>

#include "platform/atomic_file.h"

namespace key_macro {

namespace {

// Codes 0x01-0x03, 0x81-0x83 and 0xFD carry one operand byte, and 0x04 and 0xFE carry two. Every
// other code stands alone, 0x00 included.
constexpr std::size_t LengthOfEvent(std::uint8_t code) {
    switch (code) {
        case 0x01: case 0x02: case 0x03:
        case 0x81: case 0x82: case 0x83:
        case 0xFD:
            return 2;
        case 0x04: case 0xFE:
            return 3;
        default:
            return 1;
    }
}

// Loading a full folder walks millions of events: one look-up each.
constexpr std::array<std::uint8_t, 256> kEventLengths = [] {
    std::array<std::uint8_t, 256> lengths{};
    for (std::size_t code = 0; code < lengths.size(); ++code)
        lengths[code] = static_cast<std::uint8_t>(LengthOfEvent(static_cast<std::uint8_t>(code)));
    return lengths;
}();

}  // namespace

std::size_t MacroEventLength(std::uint8_t code) { return kEventLengths[code]; }

std::vector<std::uint8_t> TerminatedEvents(std::span<const std::uint8_t> events) {
    std::size_t p = 0;
    while (p < events.size()) {
        // The terminator is kept. For 01 00 00, code 0x01 spans two bytes, so p jumps to 2 and the
        // result is all three bytes; the first 00 was an operand.
        if (events[p] == 0x00) return {events.begin(), events.begin() + static_cast<std::ptrdiff_t>(p) + 1};
        p += kEventLengths[events[p]];
    }
    // An event whose operands run past the end also ends up here, with nothing returned.
    return {};
}

MacroList DecodeMacroRecords(std::span<const std::uint8_t> bytes) {
    // A partial record at the end is dropped, and 204800 bytes hold at most 853 whole records.
    const std::size_t count = std::min(bytes.size() / kMacroRecordBytes, kMaxMacroRecords);
    MacroList entries;
    entries.reserve(count);
    for (std::size_t r = 0; r < count; ++r) {
        const auto record = bytes.subspan(r * kMacroRecordBytes, kMacroRecordBytes);
        std::u16string name;
        for (std::size_t i = 0; i < kMacroNameBytes; i += 2) {
            // Names are big-endian: the bytes 00 41 give u'A'. The first zero unit ends the name,
            // so at most 8 units are read.
            const auto unit = static_cast<char16_t>(record[i] << 8 | record[i + 1]);
            if (unit == 0) break;
            name += unit;
        }
        if (name.empty()) name.push_back(u' ');  // an empty name reads as one blank
        entries.push_back(MakeMacroEntry(std::move(name), TerminatedEvents(record.subspan(kMacroNameBytes))));
    }
    return entries;
}

std::vector<std::uint8_t> EncodeMacroRecords(const MacroList& entries) {
    // The zero fill provides the padding for both name and events. A null entry keeps an all-zero
    // record in its place.
    std::vector<std::uint8_t> bytes(entries.size() * kMacroRecordBytes, 0);
    for (std::size_t r = 0; r < entries.size(); ++r) {
        if (!entries[r]) continue;
        std::uint8_t* record = bytes.data() + r * kMacroRecordBytes;
        const std::u16string& name = entries[r]->name;
        for (std::size_t i = 0; i < std::min(name.size(), kMacroNameUnits); ++i) {
            record[2 * i] = static_cast<std::uint8_t>(name[i] >> 8);
            record[2 * i + 1] = static_cast<std::uint8_t>(name[i] & 0xFF);
        }
        const std::vector<std::uint8_t>& events = entries[r]->events;
        // Events shorter than 224 bytes leave the rest of the record zero.
        std::copy_n(events.begin(), std::min(events.size(), kMacroEventBytes), record + kMacroNameBytes);
    }
    return bytes;
}

std::optional<MacroList> ReadMacroFile(const std::string& path) {
    std::vector<std::uint8_t> buffer;
    return ReadMacroFile(path, buffer);
}

std::optional<MacroList> ReadMacroFile(const std::string& path, std::vector<std::uint8_t>& buffer) {
    if (!platform::ReadFilePrefix(path, kMacroFileReadLimit, buffer)) return std::nullopt;
    return DecodeMacroRecords(buffer);
}

bool WriteMacroFile(const MacroList& entries, const std::string& path, std::string* error) {
    std::string why;
    const bool written = platform::WriteFileAtomically(path, EncodeMacroRecords(entries), why);
    // The reason is copied out only when the caller passed a place for it.
    if (error) *error = why;
    return written;
}

}  // namespace key_macro
