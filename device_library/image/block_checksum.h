#pragma once

#include <cstdint>
#include <span>

#include "image/memory_map.h"

namespace quoll {

// The controller's block checksum: 8-bit sum of the bytes, XOR 0x5A.
uint8_t block_checksum(std::span<const uint8_t> bytes);

// A block whose last byte is the checksum of the bytes before it.
inline bool block_checksum_ok(std::span<const uint8_t> block) {
    return !block.empty() && block.back() == block_checksum(block.first(block.size() - 1));
}
inline void seal_block(std::span<uint8_t> block) {
    block.back() = block_checksum(block.first(block.size() - 1));
}

// Checks the blocks a whole-image write verifies before sending anything.
// Key table 3 only counts for a classic controller, the extension block for
// a family that keeps one. Returns the failing block's address, or -1 when
// all match.
int first_bad_block(std::span<const uint8_t, map::kMemorySize> image, Layout layout,
                    bool with_extension = false);

}  // namespace quoll
