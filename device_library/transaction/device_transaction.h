#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "protocol/command_protocol.h"
#include "protocol/sleeper.h"

namespace quoll {

// How a library proves what it reads and writes. Verification is always on
// in the shipped libraries; the benchmarks turn it off to measure its cost
// against writes as they were made before: from the library's own copy
// (fresh block reads skipped where the caller has a copy), unchecked, sent
// once.
struct WritePolicy {
    bool verify = true;
};

// One stretch of memory a transaction reads, and what makes its bytes
// believable.
struct ReadRegion {
    size_t address = 0;
    size_t size = 0;
    // The block's own check (its checksum): bytes that fail it are damaged
    // or badly read. Null for memory without one.
    std::function<bool(std::span<const uint8_t>)> sound{};
    // A read whose check holds is believed at once. Without it, as without a
    // check, two reads made differently must agree.
    bool sound_suffices = false;
    // What the caller believes the device holds (its copy): a read showing
    // exactly these bytes is believed at once. A lost data report reads as
    // zeros, so it could only pass where the copy holds zeros already.
    std::span<const uint8_t> known{};
};

// What a run of reads and writes of one export does on the device, under the
// device's lock from start to end so that no other thread or program comes
// in between:
//  - reads are believed only when proven: by the caller's copy, by the
//    block's checksum where that is enough, or by two reads cut into data
//    reports differently (after a short pause when they disagreed), so that
//    a data report lost on the way shows as a difference;
//  - every write is read back, cut differently from the write, and is a
//    failure unless the device holds exactly the bytes sent; a write that
//    did not come through is sent again a few times first.
class DeviceTransaction {
public:
    DeviceTransaction(CommandProtocol& protocol, Sleeper& sleeper, WritePolicy policy = {});
    DeviceTransaction(const DeviceTransaction&) = delete;
    DeviceTransaction& operator=(const DeviceTransaction&) = delete;

    // False when another program kept the device past the lock's timeout.
    bool held() const { return hold_.held(); }

    // Reads the regions, which lie one after the other, into `out` (which
    // covers them from the first region's address). kOk when every region
    // is proven; kEUnexpected when two differently made reads agree on a
    // region that fails its check (the device holds damaged bytes); kEFail
    // when the reads never agreed; the protocol's error when nothing could
    // be read. `code` is the read command (the state read for the state
    // block's refresh).
    HResult read(std::span<const ReadRegion> regions, std::span<uint8_t> out,
                 Command code = Command::BlockRead);
    HResult read(const ReadRegion& region, std::span<uint8_t> out,
                 Command code = Command::BlockRead);

    // Block-writes the bytes and proves them.
    HResult write(size_t address, std::span<const uint8_t> bytes);
    // A short write of 1-3 bytes (below address 256), proven.
    HResult short_write(uint8_t address, std::span<const uint8_t> bytes);
    // A short write whose bytes a later write or proof covers: sent, not read back.
    HResult send_short_write(uint8_t address, std::span<const uint8_t> bytes);
    // Whether the device holds exactly these bytes there: kOk, or kEFail.
    HResult prove(size_t address, std::span<const uint8_t> expected);

    CommandProtocol& protocol() { return protocol_; }
    const WritePolicy& policy() const { return policy_; }

private:
    // One read of [address, address + out.size()) as two block reads split
    // `split` bytes in (0: one read): a data report then carries other
    // bytes than in a read split otherwise. False when a report was refused.
    bool read_split(size_t address, std::span<uint8_t> out, size_t split, Command code,
                    HResult& error);
    // One stretch in one read, or in short pieces when a report was refused.
    bool read_stretch(size_t address, std::span<uint8_t> out, Command code, HResult& error);
    bool read_once(size_t address, std::span<uint8_t> out, Command code, HResult& error);
    // The stretch data report by data report, each read until two reads
    // agree: the proof a damaged block needs.
    bool read_slowly(size_t address, std::span<uint8_t> out, Command code, HResult& error);
    void pause();

    CommandProtocol& protocol_;
    Sleeper& sleeper_;
    const WritePolicy policy_;
    CommandProtocol::Hold hold_;
};

// How often a write that did not come through is sent before the call fails.
constexpr int kWriteAttempts = 3;
// How many reads a transaction makes before it calls a stretch unreadable.
constexpr int kReadAttempts = 5;
// The pieces a read falls back to after a refused report: eight data reports.
constexpr size_t kPieceSize = 56;
// How often a single data report is read when proving a damaged block.
constexpr int kSlowReadAttempts = 5;
// The pause before a read made to settle a disagreement: losses that come in
// bursts are over by then.
constexpr std::chrono::milliseconds kDisagreementPause{2};

}  // namespace quoll
