/*
 * Computes the controller's block checksum and uses it to find the first checksummed block of a
 * whole memory image that does not match. Blocks are tried in memory order, so the address
 * returned is the lowest failing one.
 */
#include "block_checksum.h"

namespace quoll {

uint8_t block_checksum(std::span<const uint8_t> bytes) {
    uint8_t sum = 0;
    // The cast wraps the sum modulo 256, so bytes 200 and 100 sum to 44.
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    return static_cast<uint8_t>(sum ^ 0x5A);
}

int first_bad_block(std::span<const uint8_t, map::kMemorySize> image, Layout layout,
                    bool with_extension) {
    struct Block {
        size_t address, size;
    };
    const Block blocks[] = {{map::kSettings, map::kSettingsSize},
                            {map::kState, map::kStateSize},
                            {map::key_table_address(1), map::kKeyTableSize},
                            {map::key_table_address(2), map::kKeyTableSize},
                            {map::key_table_address(3), map::kKeyTableSize}};
    // Classic tries all five blocks (addresses 0, 164, 192, 241, 290); any other layout stops
    // before key table 3.
    const size_t count = layout == Layout::Classic ? 5 : 4;
    for (size_t i = 0; i < count; ++i) {
        if (!block_checksum_ok(image.subspan(blocks[i].address, blocks[i].size)))
            return static_cast<int>(blocks[i].address);
    }
    if (with_extension &&
        !block_checksum_ok(image.subspan(map::kExtensionBlock, map::kExtensionBlockSize)))
        return map::kExtensionBlock;
    return -1;
}

}  // namespace quoll
