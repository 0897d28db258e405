#include "mouse/image_file_check.h"

#include "image/block_checksum.h"

namespace mouse {

ImageFileCheck CheckImageFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != quoll::map::kMemorySize) return ImageFileCheck::WrongSize;
    const std::span<const std::uint8_t, quoll::map::kMemorySize> image(bytes.data(), bytes.size());
    // The strip layout's blocks are the ones both layouts have.
    return quoll::first_bad_block(image, quoll::Layout::Strip) < 0 ? ImageFileCheck::Sound
                                                                   : ImageFileCheck::Damaged;
}

}  // namespace mouse
