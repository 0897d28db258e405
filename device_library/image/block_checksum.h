#pragma once

#include <cstdint>
#include <span>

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

}  // namespace quoll
