#include "staged_image.h"

#include <algorithm>

#include "corvix/memory_map.h"
#include "image/block_checksum.h"

namespace quoll::corvix {

StagedImage::StagedImage(size_t size) : staged_(size), device_(size), unknown_(size) {}

void StagedImage::load(std::span<const uint8_t> device_bytes) {
    std::copy_n(device_bytes.begin(), std::min(device_bytes.size(), device_.size()),
                device_.begin());
    staged_ = device_;
    std::fill(unknown_.begin(), unknown_.end(), false);
    loaded_ = true;
}

void StagedImage::seal() {
    for (const CheckedBlock& block : map::kCheckedBlocks)
        seal_block(std::span(staged_).subspan(block.address, block.size));
}

std::optional<ByteRange> StagedImage::pending(ByteRange within) const {
    within.end = std::min(within.end, staged_.size());
    std::optional<ByteRange> range;
    for (size_t i = within.begin; i < within.end; ++i) {
        if (staged_[i] == device_[i] && !unknown_[i]) continue;
        if (!range) range = ByteRange{i, i + 1};
        range->end = i + 1;
    }
    return range;
}

void StagedImage::committed(ByteRange range) {
    std::copy(staged_.begin() + static_cast<std::ptrdiff_t>(range.begin),
              staged_.begin() + static_cast<std::ptrdiff_t>(range.end),
              device_.begin() + static_cast<std::ptrdiff_t>(range.begin));
    std::fill(unknown_.begin() + static_cast<std::ptrdiff_t>(range.begin),
              unknown_.begin() + static_cast<std::ptrdiff_t>(range.end), false);
}

void StagedImage::lost(ByteRange range) {
    std::fill(unknown_.begin() + static_cast<std::ptrdiff_t>(range.begin),
              unknown_.begin() + static_cast<std::ptrdiff_t>(range.end), true);
}

void StagedImage::device_changed(size_t address, uint8_t value) {
    if (address >= staged_.size()) return;
    if (staged_[address] == device_[address] && !unknown_[address]) staged_[address] = value;
    device_[address] = value;
    unknown_[address] = false;
}

int first_bad_block(std::span<const uint8_t> memory) {
    for (size_t i = 0; i < map::kCheckedBlocks.size(); ++i) {
        const CheckedBlock& block = map::kCheckedBlocks[i];
        if (block.address + block.size > memory.size() ||
            !block_checksum_ok(memory.subspan(block.address, block.size)))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace quoll::corvix
