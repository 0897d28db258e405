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

// The library's picture of the controller's memory: the device's bytes as
// last read or written, and the user's edits kept apart from them. A commit
// merges the edits into the device's bytes read fresh at that moment, so
// that what the mouse's own buttons or another program changed meanwhile is
// never overwritten with an old value; edits stay until the device holds
// them.
class StagedImage {
public:
    explicit StagedImage(size_t size);

    size_t size() const { return device_.size(); }
    // Nothing can be staged before the device's memory is known: a commit
    // would otherwise be built on nothing.
    bool loaded() const { return loaded_; }
    // The device's bytes as read; every edit is dropped.
    void load(std::span<const uint8_t> device_bytes);

    // What setters and getters see: the device's bytes with the edits on top.
    std::span<const uint8_t> staged() const { return staged_; }
    std::span<const uint8_t> device() const { return device_; }

    // Stages a byte: an edit where it differs from the device's byte, none
    // (and no earlier edit) where it is the same.
    void stage(size_t address, uint8_t value);
    bool edited(size_t address) const { return edited_[address]; }
    // Whether any byte of the range is edited.
    bool has_edits(ByteRange range) const;

    // The device holds these bytes now (read fresh, or written and proven):
    // the copy follows, and edits it already holds are done.
    void device_holds(size_t address, std::span<const uint8_t> bytes);
    // The device changed a byte itself (its own buttons): an edit there stays.
    void device_changed(size_t address, uint8_t value);

private:
    std::vector<uint8_t> device_;
    std::vector<uint8_t> staged_;
    std::vector<bool> edited_;
    bool loaded_ = false;
};

// Index of the first checked block whose checksum does not match, or -1.
int first_bad_block(std::span<const uint8_t> memory);

}  // namespace quoll::corvix
