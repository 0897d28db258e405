/*
 * Holds two copies of the controller's memory, the device's bytes and the staged bytes with edits
 * on top, plus one edited flag per byte. load() resets both copies and every flag, and stage()
 * records an edit. device_holds() and device_changed() take in bytes the device holds and clear
 * the edits it has taken.
 */
#include "staged_image.h"

#include <algorithm>

#include "corvix/memory_map.h"
#include "image/block_checksum.h"

namespace quoll::corvix {

StagedImage::StagedImage(size_t size) : device_(size), staged_(size), edited_(size) {}

void StagedImage::load(std::span<const uint8_t> device_bytes) {
    // The buffer is zero-filled first, so a short input leaves the tail at zero; a longer one is
    // cut at the image's size.
    std::fill(device_.begin(), device_.end(), 0);
    std::copy_n(device_bytes.begin(), std::min(device_bytes.size(), device_.size()),
                device_.begin());
    staged_ = device_;
    std::fill(edited_.begin(), edited_.end(), false);
    loaded_ = true;
}

void StagedImage::stage(size_t address, uint8_t value) {
    if (address >= staged_.size()) return;
    staged_[address] = value;
    edited_[address] = value != device_[address];
}

bool StagedImage::has_edits(ByteRange range) const {
    range.end = std::min(range.end, edited_.size());
    for (size_t i = range.begin; i < range.end; ++i)
        if (edited_[i]) return true;
    return false;
}

void StagedImage::device_holds(size_t address, std::span<const uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size() && address + i < device_.size(); ++i) {
        const size_t at = address + i;
        device_[at] = bytes[i];
        // An edit ends once the device holds the same byte; where the device's byte differs, a
        // pending edit keeps its staged value.
        if (edited_[at] && staged_[at] == bytes[i]) edited_[at] = false;
        if (!edited_[at]) staged_[at] = bytes[i];
    }
}

void StagedImage::device_changed(size_t address, uint8_t value) {
    if (address >= device_.size()) return;
    device_holds(address, std::span(&value, 1));
}

int first_bad_block(std::span<const uint8_t> memory) {
    for (size_t i = 0; i < map::kCheckedBlocks.size(); ++i) {
        const CheckedBlock& block = map::kCheckedBlocks[i];
        // A block reaching past the memory counts as bad: a 0x300-byte memory returns 2, since the
        // fire block needs 0x400 bytes.
        if (block.address + block.size > memory.size() ||
            !block_checksum_ok(memory.subspan(block.address, block.size)))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace quoll::corvix
