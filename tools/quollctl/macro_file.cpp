/*
 * Reads macro files made of fixed 240-byte records, each a 16-byte name header followed by a
 * 224-byte event field, and cuts every field down to its events. Each event's length comes from
 * its first byte, so operand bytes are skipped rather than scanned for the terminator. The file
 * read stops one byte past the largest size allowed, which is how an oversized file is told apart.
 */
#include "macro_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device_snapshot.h"

namespace quollctl {

namespace {

// Length of an event including its code byte; any code not listed takes 1, the terminator 0x00
// among them.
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
            // The slice keeps the terminator: field 01 00 00 gives 01 00 00, because 0x01 takes
            // two bytes and its zero operand is skipped.
            return {field.begin(), field.begin() + static_cast<std::ptrdiff_t>(p + 1)};
        }
        p += event_length(field[p]);
    }
    // Also reached when the last event's length runs past the end of the field.
    return {};
}

std::optional<std::vector<MacroRecord>> read_macro_file(const std::string& path,
                                                        std::string& error) {
    // Not blocking: a pipe must not hold us before it can be refused.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Asked of the file opened, not of the name, so nothing can swap it in
    // between: a folder, a device or a pipe is no macro file.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = path + " is not a regular file";
        return std::nullopt;
    }
    // One byte more than the limit, so that a file longer than the limit reads more than
    // kMaxMacroFileSize bytes.
    std::vector<uint8_t> bytes(kMaxMacroFileSize + 1);
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // A read cut short by a signal is simply retried.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > kMaxMacroFileSize) {
        error = path + " is longer than a macro file can be (" +
                std::to_string(kMaxMacroFileSize) + " bytes)";
        return std::nullopt;
    }
    bytes.resize(got);
    std::vector<MacroRecord> records;
    // Only whole records are taken; a trailing part record is left out.
    for (size_t at = 0; at + kMacroRecordSize <= bytes.size(); at += kMacroRecordSize) {
        MacroRecord r;
        r.name = macro_header_name(bytes.data() + at);
        // The event field starts after the 16-byte name header.
        r.events = record_events(std::span(bytes).subspan(at + 16, kMacroRecordSize - 16));
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace quollctl
