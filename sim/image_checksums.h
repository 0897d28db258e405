#pragma once

#include <cstdint>
#include <span>

#include "quoll_firmware.h"

namespace quoll::sim {

// Where the checksummed blocks of configuration memory lie: each block's
// last byte is the checksum of the bytes before it.
struct ChecksumBlock {
    size_t first = 0;     // first summed byte
    size_t checksum = 0;  // address of the checksum byte
};

constexpr ChecksumBlock kSettingsBlock{0, 163};
constexpr ChecksumBlock kStateBlock{164, 191};
constexpr ChecksumBlock kKeyTableBlocks[3] = {{192, 240}, {241, 289}, {290, 338}};
// The strip control block (1008..1023) sums only its bytes 8..14; its first
// eight bytes are the patch header, which carries a checksum of its own.
constexpr ChecksumBlock kStripControlBlock{1016, 1023};

// The checksummed blocks a controller of this layout keeps (key table 3 only
// in the classic layout).
std::span<const ChecksumBlock> checksum_blocks(Layout layout);

// Recompute every checksum the layout keeps.
void seal_image(ConfigMemory& memory, Layout layout);
void seal_block(ConfigMemory& memory, ChecksumBlock block);
bool block_valid(const ConfigMemory& memory, ChecksumBlock block);
bool image_checksums_valid(const ConfigMemory& memory, Layout layout);

}  // namespace quoll::sim
