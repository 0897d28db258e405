#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quoll::corvix {

struct ByteRange {
    size_t begin = 0;
    size_t end = 0;  // one past the last byte
    size_t size() const { return end - begin; }
};

// The library's two copies of the controller's memory: what the device holds
// as far as we know, and what the setters have staged on top of it. A commit
// sends the staged bytes that differ, in one transfer.
class StagedImage {
public:
    explicit StagedImage(size_t size);

    size_t size() const { return staged_.size(); }
    // Nothing can be staged before the device's memory is known: a commit
    // would otherwise overwrite it with zeros.
    bool loaded() const { return loaded_; }
    // Both copies become these bytes.
    void load(std::span<const uint8_t> device_bytes);
    void unload() { loaded_ = false; }

    std::span<uint8_t> staged() { return staged_; }
    std::span<const uint8_t> staged() const { return staged_; }
    std::span<const uint8_t> device() const { return device_; }

    // Recomputes the checksum of every checked block of the staged copy.
    void seal();
    // The smallest range within `within` that holds every staged byte the
    // device does not have yet; nothing when the two agree there.
    std::optional<ByteRange> pending(ByteRange within) const;
    // The device took the staged bytes of `range`.
    void committed(ByteRange range);
    // A write of `range` failed part way: what the device holds there is
    // unknown, so the next commit sends all of it again.
    void lost(ByteRange range);
    // The device changed a byte itself (its own buttons). A byte the host has
    // staged a different value for keeps the host's value.
    void device_changed(size_t address, uint8_t value);

private:
    std::vector<uint8_t> staged_;
    std::vector<uint8_t> device_;
    std::vector<bool> unknown_;  // device bytes a failed write may have changed
    bool loaded_ = false;
};

// Index of the first checked block whose checksum does not match, or -1.
int first_bad_block(std::span<const uint8_t> memory);

}  // namespace quoll::corvix
