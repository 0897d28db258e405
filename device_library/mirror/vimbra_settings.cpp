#include "vimbra_settings.h"

#include <algorithm>

#include "context/image_settings.h"
#include "context/transfers.h"
#include "image/block_checksum.h"

namespace quoll {

namespace {
bool combo_slot_valid(int slot) { return slot >= 1 && slot <= static_cast<int>(map::kComboKeySlots); }
constexpr int kMaxRandomTime = 0xFFFF;
}  // namespace

HResult VimbraSettings::write_extension_block() {
    auto& block = ctx_.image().extension;
    seal_block(block);
    return ctx_.protocol().block_write(map::kExtensionBlock, block);
}

HResult VimbraSettings::get_combo_key(int slot, uint8_t* b0, uint8_t* b1, uint8_t* b2,
                                      uint8_t* b3) {
    if (!combo_slot_valid(slot)) return kEFail;
    const uint8_t* key = ctx_.image().extension.data() + 4 * (slot - 1);
    *b0 = key[0], *b1 = key[1], *b2 = key[2], *b3 = key[3];
    return kOk;
}

HResult VimbraSettings::set_combo_key(int slot, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    if (!combo_slot_valid(slot)) return kEFail;
    uint8_t* key = ctx_.image().extension.data() + 4 * (slot - 1);
    key[0] = b0, key[1] = b1, key[2] = b2, key[3] = b3;
    return write_extension_block();
}

HResult VimbraSettings::get_random_time(int* out) {
    const auto& block = ctx_.image().extension;
    *out = block[map::kRandomTimeOffset] * 256 + block[map::kRandomTimeOffset + 1];
    return kOk;
}

HResult VimbraSettings::set_random_time(int milliseconds) {
    // A time the field cannot hold is refused rather than cut to 16 bits.
    if (milliseconds < 0 || milliseconds > kMaxRandomTime) return kEFail;
    auto& block = ctx_.image().extension;
    block[map::kRandomTimeOffset] = static_cast<uint8_t>(milliseconds >> 8);
    block[map::kRandomTimeOffset + 1] = static_cast<uint8_t>(milliseconds);
    return write_extension_block();
}

HResult VimbraSettings::get_lighting_rate(int* speed, int* second, int mode_flag) {
    if (mode_flag != 0) return ImageSettings(ctx_).get_strip_rate(speed, second);
    const auto& block = ctx_.image().extension;
    *speed = block[map::kColourCycleSpeedOffset];
    *second = block[map::kColourCycleSecondOffset];
    return kOk;
}

HResult VimbraSettings::set_lighting_rate(int speed, int second, int mode_flag) {
    if (mode_flag != 0) return ImageSettings(ctx_).set_strip_rate(speed, second);
    auto& block = ctx_.image().extension;
    block[map::kColourCycleSpeedOffset] = static_cast<uint8_t>(speed);
    block[map::kColourCycleSecondOffset] = static_cast<uint8_t>(second);
    return write_extension_block();
}

HResult VimbraSettings::get_device_data(uint8_t* out, int length) {
    if (length <= 0) return kEFail;
    MemoryImage image{};
    HResult hr = Transfers(ctx_).save_configuration(image.data());
    if (failed(hr)) return hr;
    std::copy_n(image.begin(), std::min<size_t>(static_cast<size_t>(length), image.size()), out);
    return kOk;
}

}  // namespace quoll
