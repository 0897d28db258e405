#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quollctl {

constexpr size_t kConfigImageSize = 2048;
using ConfigImage = std::array<uint8_t, kConfigImageSize>;

// One checksummed block of the configuration image; its last byte holds the
// checksum of the others.
struct ImageBlock {
    const char* name;
    size_t address;
    size_t size;  // checksum byte included
};

// The first block whose stored checksum does not match, as the device library
// finds it before a whole-image write. Key table 3 is a block only on
// controllers with the classic layout; on the strip layout the same addresses
// hold fire-macro records.
std::optional<ImageBlock> first_bad_block(const ConfigImage& image, bool classic_layout);

// Reads a profile file. The format is the raw image, so anything but exactly
// 2048 bytes is refused with a message in `error`.
std::optional<ConfigImage> read_image_file(const std::string& path, std::string& error);

// Vendor and product ID as the image stores them (big-endian, bytes 0-3).
uint16_t image_vendor_id(const ConfigImage& image);
uint16_t image_product_id(const ConfigImage& image);

}  // namespace quollctl
