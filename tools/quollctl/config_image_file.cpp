/*
 * Loads a profile file as a 2048-byte raw configuration image and reads the vendor and product IDs
 * stored at its start. It also names the first block whose checksum fails, for messages.
 * first_bad_block takes the address that quoll::first_bad_block returns and looks it up among the
 * start addresses of the fixed block table.
 */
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

#include "image/block_checksum.h"

namespace quollctl {

namespace {

// The blocks by the address the device library reports, named for messages.
constexpr ImageBlock kBlocks[] = {{"settings block", 0, 164},
                                  {"state block", 164, 28},
                                  {"key table 1", 192, 49},
                                  {"key table 2", 241, 49},
                                  {"key table 3", 290, 49}};

std::string errno_text() {
    return std::strerror(errno);
}

}  // namespace

std::optional<ImageBlock> first_bad_block(const ConfigImage& image, bool classic_layout) {
    // Any returned address that is not the start of an entry in kBlocks yields nullopt.
    const int address = quoll::first_bad_block(
        image, classic_layout ? quoll::Layout::Classic : quoll::Layout::Strip);
    for (const ImageBlock& block : kBlocks) {
        if (static_cast<int>(block.address) == address) {
            return block;
        }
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
    // A file of exactly 2048 bytes hits end of file here, which sets failbit but not badbit, so
    // only bad() counts as a read error.
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    const auto got = static_cast<size_t>(in.gcount());
    // For example, a 1000-byte file gives "1000 bytes instead of 2048 bytes", and a 3000-byte file
    // gives "longer than 2048 bytes".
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
    // Big-endian, so bytes 0x0C, 0x45 give 0x0C45.
    return static_cast<uint16_t>(image[0] << 8 | image[1]);
}

uint16_t image_product_id(const ConfigImage& image) {
    return static_cast<uint16_t>(image[2] << 8 | image[3]);
}

}  // namespace quollctl
