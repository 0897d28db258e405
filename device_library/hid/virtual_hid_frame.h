#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "virtual_bus_socket.h"

namespace quoll::hid {

// Frames of the virtual HID bus: kind letter, a zero byte, payload length
// (u16 little-endian), payload. Shared by the host backend and the device
// simulators.
enum class FrameKind : uint8_t {
    Descriptor = 'D',
    Answer = 'A',
    Notify = 'N',
    SetFeature = 'S',
    GetFeature = 'G',
    Listen = 'L',
};

struct Frame {
    FrameKind kind{};
    std::vector<uint8_t> payload;
};

struct DescriptorInfo {
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    uint16_t feature_report_length = 0;
    uint16_t input_report_length = 0;
    std::string product_name;
};

constexpr size_t kFrameHeaderSize = 4;

// How long the host waits for a peer on the virtual bus. A simulator answers
// within microseconds; these bounds only matter for a peer that has stopped
// (or never started) answering, which must not hang a library, a tool or the
// program.
struct VirtualBusTimeouts {
    // Connecting and receiving the descriptor frame. Every enumeration waits
    // this long, once, for all peers that stay silent: short, so that a dead
    // peer costs little at start-up and on every hot-plug, yet far above what
    // a busy machine takes to schedule a simulator's accept.
    std::chrono::milliseconds open{500};
    // Sending one request and receiving its answer: far above any answer of
    // a working peer, even on a loaded machine, and short enough that a dead
    // one does not look like a hang. A connection that misses it is dropped,
    // so a peer costs this at most once per open.
    std::chrono::milliseconds answer{2000};

    // The defaults, each replaced by VORTELIN_VHID_OPEN_TIMEOUT_MS or
    // VORTELIN_VHID_ANSWER_TIMEOUT_MS when set to a number of milliseconds
    // (1 to 60000): tests with unanswering peers use short ones.
    static VirtualBusTimeouts from_environment();
};

std::vector<uint8_t> encode_frame(FrameKind kind, std::span<const uint8_t> payload);
std::vector<uint8_t> encode_descriptor(const DescriptorInfo& info);
std::optional<DescriptorInfo> decode_descriptor(std::span<const uint8_t> payload);

// Writes a whole frame to a stream socket; false on any error.
bool write_frame(BusSocket fd, FrameKind kind, std::span<const uint8_t> payload);
// Reads one whole frame; nullopt on end of file or error. Blocks for as long
// as the peer takes.
std::optional<Frame> read_frame(BusSocket fd);

using FrameDeadline = std::chrono::steady_clock::time_point;

// The same, given up when `deadline` passes: a peer that stops answering (or
// trickles a frame) cannot hold the caller longer. After a timeout the stream
// may be cut inside a frame, so the connection is no use any more.
bool write_frame(BusSocket fd, FrameKind kind, std::span<const uint8_t> payload,
                 FrameDeadline deadline);
std::optional<Frame> read_frame(BusSocket fd, FrameDeadline deadline);

// Collects one frame from a socket without blocking, for a caller that
// waits on many sockets at once. Reads no byte past the frame.
class FrameReader {
public:
    enum class Step { Incomplete, Done, Failed };
    // Takes what the socket has now; Failed on end of file or error.
    Step read_available(BusSocket fd);
    Frame take();

private:
    std::vector<uint8_t> bytes_;
    size_t wanted_ = kFrameHeaderSize;
};

}  // namespace quoll::hid
