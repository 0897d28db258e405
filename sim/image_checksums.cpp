#include "image_checksums.h"

#include <array>

namespace quoll::sim {

namespace {

constexpr std::array<ChecksumBlock, 6> kClassicBlocks = {kSettingsBlock,     kStateBlock,
                                                         kKeyTableBlocks[0], kKeyTableBlocks[1],
                                                         kKeyTableBlocks[2], kStripControlBlock};
constexpr std::array<ChecksumBlock, 5> kStripBlocks = {
    kSettingsBlock, kStateBlock, kKeyTableBlocks[0], kKeyTableBlocks[1], kStripControlBlock};

uint8_t checksum_of(const ConfigMemory& memory, ChecksumBlock block) {
    return block_checksum(
        std::span<const uint8_t>(memory).subspan(block.first, block.checksum - block.first));
}

}  // namespace

uint8_t block_checksum(std::span<const uint8_t> bytes) {
    uint8_t sum = 0;
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    return sum ^ 0x5A;
}

std::span<const ChecksumBlock> checksum_blocks(Layout layout) {
    if (layout == Layout::Classic) return kClassicBlocks;
    return kStripBlocks;
}

void seal_block(ConfigMemory& memory, ChecksumBlock block) {
    memory[block.checksum] = checksum_of(memory, block);
}

bool block_valid(const ConfigMemory& memory, ChecksumBlock block) {
    return memory[block.checksum] == checksum_of(memory, block);
}

void seal_image(ConfigMemory& memory, Layout layout) {
    for (const auto& block : checksum_blocks(layout)) seal_block(memory, block);
}

bool image_checksums_valid(const ConfigMemory& memory, Layout layout) {
    for (const auto& block : checksum_blocks(layout))
        if (!block_valid(memory, block)) return false;
    return true;
}

}  // namespace quoll::sim
