/*
 * Decides whether an image may be sent. Its length must equal memorySize, and every block in the
 * memory map's checked-block list must lie wholly inside it and pass block_checksum_ok.
 */
#include "families/corvix_image_check.h"

#include "corvix/memory_map.h"
#include "image/block_checksum.h"

namespace families {

bool CorvixImageSound(std::span<const std::uint8_t> bytes, std::size_t memorySize) {
    if (bytes.size() != memorySize) return false;
    for (const quoll::corvix::CheckedBlock& block : quoll::corvix::map::kCheckedBlocks) {
        if (static_cast<std::size_t>(block.address) + block.size > bytes.size()) return false;
        if (!quoll::block_checksum_ok(bytes.subspan(block.address, block.size))) return false;
    }
    return true;
}

}  // namespace families
