/*
 * Lists the checksummed blocks of each layout and seals or checks them. Each block is passed as
 * one span, the summed bytes plus the checksum byte that follows them, to the shared routines in
 * quoll. The whole-image functions loop over checksum_blocks().
 */
#include "image_checksums.h"

#include <array>

#include "image/block_checksum.h"

namespace quoll::sim {

namespace {

// The classic layout keeps six blocks, including three key tables; the strip layout keeps five,
// without the third key table.
constexpr std::array<ChecksumBlock, 6> kClassicBlocks = {kSettingsBlock,     kStateBlock,
                                                         kKeyTableBlocks[0], kKeyTableBlocks[1],
                                                         kKeyTableBlocks[2], kStripControlBlock};
constexpr std::array<ChecksumBlock, 5> kStripBlocks = {
    kSettingsBlock, kStateBlock, kKeyTableBlocks[0], kKeyTableBlocks[1], kStripControlBlock};

// The summed bytes and the checksum byte after them, as one block.
std::span<const uint8_t> bytes_of(const ConfigMemory& memory, ChecksumBlock block) {
    // The span includes the checksum byte: the settings block {0, 163} yields 164 bytes.
    return std::span<const uint8_t>(memory).subspan(block.first, block.checksum - block.first + 1);
}

}  // namespace

std::span<const ChecksumBlock> checksum_blocks(Layout layout) {
    // Every layout other than Classic gets the strip list.
    if (layout == Layout::Classic) return kClassicBlocks;
    return kStripBlocks;
}

void seal_block(ConfigMemory& memory, ChecksumBlock block) {
    // The qualified name reaches the library routine rather than this overload of the same name in
    // quoll::sim.
    quoll::seal_block(std::span(memory).subspan(block.first, block.checksum - block.first + 1));
}

bool block_valid(const ConfigMemory& memory, ChecksumBlock block) {
    return block_checksum_ok(bytes_of(memory, block));
}

void seal_image(ConfigMemory& memory, Layout layout) {
    for (const auto& block : checksum_blocks(layout)) seal_block(memory, block);
}

bool image_checksums_valid(const ConfigMemory& memory, Layout layout) {
    // Checking stops at the first block whose checksum fails.
    for (const auto& block : checksum_blocks(layout))
        if (!block_valid(memory, block)) return false;
    return true;
}

}  // namespace quoll::sim
