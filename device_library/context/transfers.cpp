#include "transfers.h"

#include <algorithm>

#include "context/cached_region.h"
#include "image/block_checksum.h"

namespace quoll {

uint16_t patch_checksum(const uint8_t* code, uint16_t length) {
    uint8_t sum = 0;
    for (uint16_t i = 0; i < std::min<uint16_t>(length, 3); ++i)
        sum = static_cast<uint8_t>(sum + code[i]);
    return static_cast<uint16_t>(sum ^ 0x5A);
}

HResult Transfers::save_configuration(uint8_t* out) {
    if (!out) return kEFail;
    MemoryImage image{};
    HResult hr = read_whole(image);
    if (failed(hr)) return hr;
    ctx_.set_raw_image(image);
    std::copy(image.begin(), image.end(), out);
    return kOk;
}

HResult Transfers::read_whole(MemoryImage& image) {
    // Checksums cover only some blocks: the bytes are believed when two
    // reads made differently agree, or when they show the image the library
    // read last. A damaged image is handed out as the device holds it.
    DeviceTransaction tx = ctx_.transaction();
    ReadRegion whole{0, map::kMemorySize};
    if (ctx_.raw_image_proven()) whole.known = ctx_.raw_image();
    return tx.read(whole, image);
}

HResult Transfers::write_configuration(const uint8_t* in, bool skip_check) {
    if (!in) return kEFail;
    MemoryImage image;
    std::copy_n(in, image.size(), image.begin());
    // The controller's layout decides whether key table 3 must be sound.
    if (!skip_check && first_bad_block(image, ctx_.layout(), ctx_.family().extension_block) >= 0)
        return kEFail;
    {
        DeviceTransaction tx = ctx_.transaction();
        // Proven before the restart: a mouse restarted onto an image it did
        // not take whole would come back damaged.
        HResult hr = tx.write(0, image);
        if (failed(hr)) return hr;
    }
    return ctx_.restart();
}

HResult Transfers::import_patch(const uint8_t* in) {
    if (!in) return kEFail;
    std::array<uint8_t, map::kStripControlSize> header{};
    std::copy_n(in, header.size(), header.begin());
    const auto length = static_cast<uint16_t>(in[2] * 256 + in[3]);
    // Code past the end of memory would be refused by the controller half way.
    if (map::kPatchCode + size_t{length} > map::kMemorySize) return kEFail;
    const uint8_t* code = in + header.size();
    const uint16_t checksum = patch_checksum(code, length);
    header[0] = 0x04;
    header[1] = 0x00;
    header[4] = 0x00;
    header[5] = 0x1A;
    header[6] = static_cast<uint8_t>(checksum >> 8);
    header[7] = static_cast<uint8_t>(checksum);
    {
        DeviceTransaction tx = ctx_.transaction();
        HResult hr = tx.write(map::kStripControl, header);
        if (!failed(hr)) hr = tx.write(map::kPatchCode, std::span(code, length));
        if (failed(hr)) return hr;
    }
    ctx_.image().strip_control = header;
    return ctx_.restart();
}

HResult Transfers::import_base_macro(const uint8_t* in) {
    if (!in) return kEFail;
    std::array<uint8_t, map::kClassicMacroAreaSize> area{};
    std::copy_n(in, area.size(), area.begin());
    DeviceTransaction tx = ctx_.transaction();
    // On a controller with the extension block the area runs over it: the
    // block goes out with the area, in the same transfer, as the device has
    // it (read fresh), so that it is never left half written or unsealed.
    auto& extension = ctx_.image().extension;
    if (ctx_.family().extension_block) {
        HResult hr = refresh_region(tx, map::kExtensionBlock, extension, RegionCheck::Checksum);
        if (failed(hr)) return hr;
        std::copy(extension.begin(), extension.end(),
                  area.begin() + (map::kExtensionBlock - map::kClassicMacroArea));
    }
    const HResult hr = tx.write(map::kClassicMacroArea, area);
    if (failed(hr)) return hr;
    ctx_.image().classic_macro_area = area;
    return kOk;
}

HResult Transfers::export_base_macro(uint8_t* out) {
    if (!out) return kEFail;
    const auto& area = ctx_.image().classic_macro_area;
    std::copy(area.begin(), area.end(), out);
    return kOk;
}

}  // namespace quoll
