#include "image_write_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace quoll {

namespace {

using Image = std::array<uint8_t, kCheckedImageSize>;

// What the device holds at each address, as far as the reads tell: a value is
// settled where two reads agree on it and no other value has two reads. A
// lost data report spoils seven bytes of one read only, so two whole reads
// that agree settle everything at once.
class ReadBack {
public:
    explicit ReadBack(const ImageReader& read) {
        for (int attempt = 0; attempt < kReadBackAttempts; ++attempt) {
            Image image{};
            if (!read(image)) continue;
            for (const Image& earlier : reads_) {
                if (earlier == image) {
                    reads_ = {image, image};
                    return;
                }
            }
            reads_.push_back(image);
        }
    }

    std::optional<uint8_t> value_at(size_t address) const {
        std::optional<uint8_t> settled;
        for (size_t i = 0; i < reads_.size(); ++i) {
            const uint8_t value = reads_[i][address];
            const auto seen = std::count_if(reads_.begin(), reads_.end(), [&](const Image& r) {
                return r[address] == value;
            });
            if (seen < 2) continue;
            if (settled && *settled != value) return std::nullopt;
            settled = value;
        }
        return settled;
    }

private:
    std::vector<Image> reads_;
};
}  // namespace

ImageWriteCheck check_written_bytes(const ImageReader& read,
                                    std::span<const WrittenBytes> regions) {
    const ReadBack device(read);
    ImageWriteCheck check{ImageWriteCheck::Outcome::Same, 0};
    bool unsettled = false;
    for (const WrittenBytes& region : regions) {
        for (size_t i = 0; i < region.bytes.size(); ++i) {
            const size_t address = region.address + i;
            std::optional<uint8_t> value;
            if (address < kCheckedImageSize) {
                value = device.value_at(address);
                if (!value) {
                    unsettled = true;
                    continue;
                }
                if (*value == region.bytes[i]) continue;
            }
            if (check.same() || address < check.first_difference)
                check = {ImageWriteCheck::Outcome::Differs, address};
            break;
        }
    }
    // A difference the reads agree on stands; otherwise a byte they did not
    // settle leaves the write unproven.
    if (check.same() && unsettled) return {};
    return check;
}

ImageWriteCheck check_written_image(const ImageReader& read,
                                    std::span<const uint8_t, kCheckedImageSize> written) {
    const WrittenBytes whole{0, written};
    return check_written_bytes(read, std::span(&whole, 1));
}

}  // namespace quoll
