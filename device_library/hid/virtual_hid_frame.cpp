/*
 * Builds, parses and transports frames of the virtual HID bus: a four-byte header (kind, a zero
 * byte, a little-endian u16 payload length), then the payload. The plain write_frame/read_frame
 * pair uses blocking sends and receives until every byte is moved. The deadline variants use
 * non-blocking calls and wait on the socket between them, giving up once steady_clock passes the
 * deadline. FrameReader keeps a partial frame between calls, so one socket never blocks the
 * others, and the deadline read_frame drives it. Descriptor payloads are four u16 fields followed
 * by the raw product-name bytes.
 */
#include "virtual_hid_frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace quoll::hid {

namespace {

// The longest timeout taken from the environment, and the longest single wait.
constexpr long kMaxTimeoutMs = 60'000;

// Little-endian: 0x1234 is pushed as 0x34, then 0x12.
void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The caller must ensure in[at + 1] exists; decode_descriptor checks for eight bytes first.
uint16_t get_u16(std::span<const uint8_t> in, size_t at) {
    return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

// A send may move only part of the buffer, so the loop advances by n until nothing is left; any
// status other than Done ends in false.
bool write_all(BusSocket fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        size_t n = 0;
        if (send_some(fd, {data, size}, n, true) != IoStatus::Done) return false;
        data += n;
        size -= n;
    }
    return true;
}

// Waits until `fd` is ready for `events` or the deadline passes; true when
// ready (an error or hang-up counts: the next call on it tells).
bool wait_until_ready(BusSocket fd, bool for_write, FrameDeadline deadline) {
    for (;;) {
        // Remaining time is recomputed on every pass and rounded up, so 0.4 ms left becomes a 1 ms
        // wait instead of an early give-up; each single wait is capped at kMaxTimeoutMs.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        switch (wait_socket(fd, for_write, std::min(left, std::chrono::milliseconds(kMaxTimeoutMs)))) {
            case WaitStatus::Ready: return true;
            case WaitStatus::Failed: return false;
            case WaitStatus::TimedOut:
            // Both cases loop back, and the deadline check decides whether to wait again.
            case WaitStatus::Interrupted: break;
        }
    }
}

std::chrono::milliseconds timeout_from_environment(const char* name,
                                                   std::chrono::milliseconds fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    // Cleared so that an out-of-range number shows up as a nonzero errno from strtol.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // "250" gives 250 ms, while "250ms" (trailing text), "0" or "70000" fall back to the default.
    if (errno != 0 || *end != '\0' || value < 1 || value > kMaxTimeoutMs) return fallback;
    return std::chrono::milliseconds(value);
}

bool read_all(BusSocket fd, uint8_t* data, size_t size) {
    while (size > 0) {
        size_t n = 0;
        if (recv_some(fd, {data, size}, n, true) != IoStatus::Done) return false;
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

VirtualBusTimeouts VirtualBusTimeouts::from_environment() {
    VirtualBusTimeouts timeouts;
    timeouts.open = timeout_from_environment("VORTELIN_VHID_OPEN_TIMEOUT_MS", timeouts.open);
    timeouts.answer = timeout_from_environment("VORTELIN_VHID_ANSWER_TIMEOUT_MS", timeouts.answer);
    return timeouts;
}

// The length is cast to 16 bits here; both write_frame overloads reject longer payloads before
// calling.
std::vector<uint8_t> encode_frame(FrameKind kind, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out;
    out.reserve(kFrameHeaderSize + payload.size());
    out.push_back(static_cast<uint8_t>(kind));
    out.push_back(0);
    put_u16(out, static_cast<uint16_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Field offsets 0, 2, 4 and 6, then the name from 8, mirror decode_descriptor.
std::vector<uint8_t> encode_descriptor(const DescriptorInfo& info) {
    std::vector<uint8_t> out;
    put_u16(out, info.vendor_id);
    put_u16(out, info.product_id);
    put_u16(out, info.feature_report_length);
    put_u16(out, info.input_report_length);
    out.insert(out.end(), info.product_name.begin(), info.product_name.end());
    return out;
}

std::optional<DescriptorInfo> decode_descriptor(std::span<const uint8_t> payload) {
    // Exactly eight bytes is valid and yields an empty product name.
    if (payload.size() < 8) return std::nullopt;
    DescriptorInfo info;
    info.vendor_id = get_u16(payload, 0);
    info.product_id = get_u16(payload, 2);
    info.feature_report_length = get_u16(payload, 4);
    info.input_report_length = get_u16(payload, 6);
    info.product_name.assign(payload.begin() + 8, payload.end());
    return info;
}

bool write_frame(BusSocket fd, FrameKind kind, std::span<const uint8_t> payload) {
    if (payload.size() > 0xFFFF) return false;
    auto bytes = encode_frame(kind, payload);
    return write_all(fd, bytes.data(), bytes.size());
}

bool write_frame(BusSocket fd, FrameKind kind, std::span<const uint8_t> payload,
                 FrameDeadline deadline) {
    if (payload.size() > 0xFFFF) return false;
    const auto bytes = encode_frame(kind, payload);
    size_t sent = 0;
    while (sent < bytes.size()) {
        size_t n = 0;
        // Non-blocking: a partial send advances sent, and WouldBlock waits for writability until
        // the deadline.
        switch (send_some(fd, std::span(bytes).subspan(sent), n, false)) {
            case IoStatus::Done: sent += n; continue;
            case IoStatus::WouldBlock:
                if (wait_until_ready(fd, true, deadline)) continue;
                return false;
            case IoStatus::Closed:
            case IoStatus::Failed: return false;
        }
    }
    return true;
}

std::optional<Frame> read_frame(BusSocket fd, FrameDeadline deadline) {
    // A fresh reader per call, so bytes of a frame cut off by a timeout are dropped with it.
    FrameReader reader;
    for (;;) {
        switch (reader.read_available(fd)) {
            case FrameReader::Step::Done:
                return reader.take();
            case FrameReader::Step::Failed:
                return std::nullopt;
            case FrameReader::Step::Incomplete:
                if (!wait_until_ready(fd, false, deadline)) return std::nullopt;
                break;
        }
    }
}

FrameReader::Step FrameReader::read_available(BusSocket fd) {
    for (;;) {
        const size_t had = bytes_.size();
        // Grows the buffer to wanted_ so recv has room, then trims it back to what actually
        // arrived; reading at most up to wanted_ leaves the next frame in the socket.
        bytes_.resize(wanted_);
        size_t n = 0;
        const IoStatus status = recv_some(fd, std::span(bytes_).subspan(had), n, false);
        bytes_.resize(had + n);
        if (status == IoStatus::WouldBlock) return Step::Incomplete;
        if (status != IoStatus::Done) return Step::Failed;
        if (bytes_.size() < wanted_) continue;
        if (wanted_ > kFrameHeaderSize) return Step::Done;
        // The header is in: now exactly the payload it announces.
        wanted_ = kFrameHeaderSize + static_cast<size_t>(bytes_[2] | (bytes_[3] << 8));
        if (wanted_ == kFrameHeaderSize) return Step::Done;
    }
}

// Only meaningful after Done; resetting wanted_ lets the reader collect the next frame.
Frame FrameReader::take() {
    Frame frame;
    frame.kind = static_cast<FrameKind>(bytes_[0]);
    frame.payload.assign(bytes_.begin() + kFrameHeaderSize, bytes_.end());
    bytes_.clear();
    wanted_ = kFrameHeaderSize;
    return frame;
}

std::optional<Frame> read_frame(BusSocket fd) {
    uint8_t header[kFrameHeaderSize];
    if (!read_all(fd, header, sizeof header)) return std::nullopt;
    Frame frame;
    frame.kind = static_cast<FrameKind>(header[0]);
    // A zero length skips the second read, so an empty payload needs no further data.
    frame.payload.resize(header[2] | (header[3] << 8));
    if (!frame.payload.empty() && !read_all(fd, frame.payload.data(), frame.payload.size()))
        return std::nullopt;
    return frame;
}

}  // namespace quoll::hid
