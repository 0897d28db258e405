#include "transfers.h"

#include <algorithm>

#include "image/block_checksum.h"

namespace quoll {

uint16_t patch_checksum(const uint8_t* code, uint16_t length) {
    uint8_t sum = 0;
    for (uint16_t i = 0; i < std::min<uint16_t>(length, 3); ++i)
        sum = static_cast<uint8_t>(sum + code[i]);
    return static_cast<uint16_t>(sum ^ 0x5A);
}

HResult Transfers::save_configuration(uint8_t* out) {
    MemoryImage& raw = ctx_.raw_image();
    BlockReadResult read = ctx_.protocol().block_read(0, raw);
    if (failed(read.result)) return read.result;
    if (read.refused_chunks) return kEFail;
    std::copy(raw.begin(), raw.end(), out);
    return kOk;
}

HResult Transfers::write_configuration(const uint8_t* in, bool skip_check) {
    MemoryImage image;
    std::copy_n(in, image.size(), image.begin());
    // The controller's layout decides whether key table 3 must be sound.
    if (!skip_check && first_bad_block(image, ctx_.layout(), ctx_.family().extension_block) >= 0)
        return kEFail;
    // A controller that did not take the whole image is not restarted onto
    // it, and the caller hears of the failure.
    HResult hr = ctx_.protocol().block_write(0, image);
    if (failed(hr)) return hr;
    return ctx_.restart();
}

HResult Transfers::import_patch(const uint8_t* in) {
    auto& header = ctx_.image().strip_control;
    std::copy_n(in, header.size(), header.begin());
    const auto length = static_cast<uint16_t>(in[2] * 256 + in[3]);
    const uint8_t* code = in + header.size();
    const uint16_t checksum = patch_checksum(code, length);
    header[0] = 0x04;
    header[1] = 0x00;
    header[4] = 0x00;
    header[5] = 0x1A;
    header[6] = static_cast<uint8_t>(checksum >> 8);
    header[7] = static_cast<uint8_t>(checksum);

    CommandProtocol& protocol = ctx_.protocol();
    HResult hr = protocol.block_write(map::kStripControl, header);
    if (!failed(hr)) hr = protocol.block_write(map::kPatchCode, std::span(code, length));
    if (failed(hr)) return hr;
    return ctx_.restart();
}

HResult Transfers::import_base_macro(const uint8_t* in) {
    auto& area = ctx_.image().classic_macro_area;
    std::copy_n(in, area.size(), area.begin());
    HResult hr = ctx_.protocol().block_write(map::kClassicMacroArea, area);
    // On a strip-layout controller the area runs over the extension block:
    // put that back, or the next read would find the device damaged.
    if (failed(hr) || !ctx_.family().extension_block) return hr;
    seal_block(ctx_.image().extension);
    return ctx_.protocol().block_write(map::kExtensionBlock, ctx_.image().extension);
}

HResult Transfers::export_base_macro(uint8_t* out) {
    const auto& area = ctx_.image().classic_macro_area;
    std::copy(area.begin(), area.end(), out);
    return kOk;
}

}  // namespace quoll
