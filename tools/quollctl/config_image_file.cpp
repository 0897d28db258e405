#include "config_image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace quollctl {

namespace {

constexpr ImageBlock kSettingsBlock{"settings block", 0, 164};
constexpr ImageBlock kStateBlock{"state block", 164, 28};
constexpr ImageBlock kKeyTable1{"key table 1", 192, 49};
constexpr ImageBlock kKeyTable2{"key table 2", 241, 49};
constexpr ImageBlock kKeyTable3{"key table 3", 290, 49};

bool block_matches(const ConfigImage& image, const ImageBlock& block) {
    const std::span<const uint8_t> body(image.data() + block.address, block.size - 1);
    return block_checksum(body) == image[block.address + block.size - 1];
}

std::string errno_text() {
    return std::strerror(errno);
}

}  // namespace

uint8_t block_checksum(std::span<const uint8_t> bytes_without_checksum) {
    uint8_t sum = 0;
    for (uint8_t b : bytes_without_checksum) {
        sum = static_cast<uint8_t>(sum + b);
    }
    return static_cast<uint8_t>(sum ^ 0x5A);
}

std::optional<ImageBlock> first_bad_block(const ConfigImage& image, bool classic_layout) {
    for (const ImageBlock& block : {kSettingsBlock, kStateBlock, kKeyTable1, kKeyTable2}) {
        if (!block_matches(image, block)) {
            return block;
        }
    }
    if (classic_layout && !block_matches(image, kKeyTable3)) {
        return kKeyTable3;
    }
    return std::nullopt;
}

std::optional<ConfigImage> read_image_file(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + errno_text();
        return std::nullopt;
    }
    // One byte more than an image, to tell a longer file from an exact one.
    std::vector<uint8_t> bytes(kConfigImageSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    const auto got = static_cast<size_t>(in.gcount());
    if (got != kConfigImageSize) {
        error = path + " is not a configuration image: " +
                (got > kConfigImageSize ? std::string("longer than")
                                        : std::to_string(got) + " bytes instead of") +
                " 2048 bytes";
        return std::nullopt;
    }
    ConfigImage image{};
    std::copy_n(bytes.begin(), kConfigImageSize, image.begin());
    return image;
}

uint16_t image_vendor_id(const ConfigImage& image) {
    return static_cast<uint16_t>(image[0] << 8 | image[1]);
}

uint16_t image_product_id(const ConfigImage& image) {
    return static_cast<uint16_t>(image[2] << 8 | image[3]);
}

}  // namespace quollctl
