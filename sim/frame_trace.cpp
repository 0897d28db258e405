/*
 * Appends one text line per frame to a trace file. The constructor opens the file for appending,
 * or leaves tracing off for an empty path. record() serialises writers with a mutex so that lines
 * from different connections do not interleave.
 */
#include "frame_trace.h"

#include <stdexcept>

namespace quoll::sim {

namespace {
std::string hex(std::span<const uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (uint8_t b : bytes) {
        // Bytes are written as lowercase pairs separated by spaces: {0x0A, 0xFF} becomes "0a ff".
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}
}  // namespace

FrameTrace::FrameTrace(const std::filesystem::path& file) {
    // With an empty path enabled_ stays false and out_ is never opened.
    if (file.empty()) return;
    out_.open(file, std::ios::app);
    if (!out_) throw std::runtime_error("cannot open the trace: " + file.string());
    enabled_ = true;
}

void FrameTrace::record(const std::string& collection, int connection, bool to_device,
                        std::span<const uint8_t> frame) {
    std::lock_guard lock(mutex_);
    // std::endl flushes each line, so the file is current even if the process stops abruptly.
    out_ << collection << ' ' << connection << (to_device ? " host>dev " : " dev>host ")
         << hex(frame) << std::endl;
}

}  // namespace quoll::sim
