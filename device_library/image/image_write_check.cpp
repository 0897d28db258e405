#include "image_write_check.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quoll {

namespace {

using Image = std::array<uint8_t, kCheckedImageSize>;

// The image two reads in a row agreed on, or nullopt when none did.
std::optional<Image> settled_image(const ImageReader& read) {
    std::optional<Image> previous;
    for (int attempt = 0; attempt < kReadBackAttempts; ++attempt) {
        Image image{};
        if (!read(image)) {
            previous.reset();
            continue;
        }
        if (previous && *previous == image) return image;
        previous = image;
    }
    return std::nullopt;
}

}  // namespace

ImageWriteCheck check_written_bytes(const ImageReader& read,
                                    std::span<const WrittenBytes> regions) {
    const std::optional<Image> image = settled_image(read);
    if (!image) return {};
    ImageWriteCheck check{ImageWriteCheck::Outcome::Same, 0};
    for (const WrittenBytes& region : regions) {
        for (size_t i = 0; i < region.bytes.size(); ++i) {
            const size_t address = region.address + i;
            const bool differs = address >= image->size() || (*image)[address] != region.bytes[i];
            if (!differs) continue;
            if (check.same() || address < check.first_difference)
                check = {ImageWriteCheck::Outcome::Differs, address};
            break;
        }
    }
    return check;
}

ImageWriteCheck check_written_image(const ImageReader& read,
                                    std::span<const uint8_t, kCheckedImageSize> written) {
    const WrittenBytes whole{0, written};
    return check_written_bytes(read, std::span(&whole, 1));
}

}  // namespace quoll
