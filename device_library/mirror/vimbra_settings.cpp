/*
 * Reads and writes the Vimbra settings kept in the device image's extension block: combo keys, the
 * increased random time and the colour-cycle rate. Getters read the cached ctx_.image().extension
 * without talking to the device. Setters pass a change to update_extension_block, which applies it
 * through update_region inside one transaction with a checksum check. With a non-zero mode flag,
 * the lighting calls defer to ImageSettings' strip rate instead. get_device_data alone reads the
 * whole memory afresh through Transfers.
 */
#include "vimbra_settings.h"

#include <algorithm>

#include "context/cached_region.h"
#include "context/image_settings.h"
#include "context/transfers.h"
#include "image/block_checksum.h"

namespace quoll {

namespace {
// Slots are 1-based: slot 1 is bytes 0-3 of the block, slot 2 bytes 4-7, and so on.
bool combo_slot_valid(int slot) { return slot >= 1 && slot <= static_cast<int>(map::kComboKeySlots); }
constexpr int kMaxRandomTime = 0xFFFF;
}  // namespace

template <typename Change>
HResult VimbraSettings::update_extension_block(Change&& change) {
    // Nothing is written until the context is synchronised, so a change is never built on an image
    // that has not been read from the device.
    if (!ctx_.synchronised()) return kEFail;
    DeviceTransaction tx = ctx_.transaction();
    return update_region(tx, map::kExtensionBlock, ctx_.image().extension, RegionCheck::Checksum,
                         change);
}

HResult VimbraSettings::get_combo_key(int slot, uint8_t* b0, uint8_t* b1, uint8_t* b2,
                                      uint8_t* b3) {
    if (!b0 || !b1 || !b2 || !b3 || !combo_slot_valid(slot)) return kEFail;
    // Slot 3 starts at byte 8. The bytes are whatever the cached image last held.
    const uint8_t* key = ctx_.image().extension.data() + 4 * (slot - 1);
    *b0 = key[0], *b1 = key[1], *b2 = key[2], *b3 = key[3];
    return kOk;
}

HResult VimbraSettings::set_combo_key(int slot, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    if (!combo_slot_valid(slot)) return kEFail;
    return update_extension_block([&](std::span<uint8_t> block) {
        uint8_t* key = block.data() + 4 * (slot - 1);
        key[0] = b0, key[1] = b1, key[2] = b2, key[3] = b3;
    });
}

HResult VimbraSettings::get_random_time(int* out) {
    if (!out) return kEFail;
    const auto& block = ctx_.image().extension;
    *out = block[map::kRandomTimeOffset] * 256 + block[map::kRandomTimeOffset + 1];
    return kOk;
}

HResult VimbraSettings::set_random_time(int milliseconds) {
    // A time the field cannot hold is refused rather than cut to 16 bits.
    if (milliseconds < 0 || milliseconds > kMaxRandomTime) return kEFail;
    return update_extension_block([&](std::span<uint8_t> block) {
        // 500 milliseconds is stored as 0x01 then 0xF4, the order the getter reads back.
        block[map::kRandomTimeOffset] = static_cast<uint8_t>(milliseconds >> 8);
        block[map::kRandomTimeOffset + 1] = static_cast<uint8_t>(milliseconds);
    });
}

HResult VimbraSettings::get_lighting_rate(int* speed, int* second, int mode_flag) {
    if (!speed || !second) return kEFail;
    if (mode_flag != 0) return ImageSettings(ctx_).get_strip_rate(speed, second);
    const auto& block = ctx_.image().extension;
    *speed = block[map::kColourCycleSpeedOffset];
    *second = block[map::kColourCycleSecondOffset];
    return kOk;
}

HResult VimbraSettings::set_lighting_rate(int speed, int second, int mode_flag) {
    if (mode_flag != 0) return ImageSettings(ctx_).set_strip_rate(speed, second);
    return update_extension_block([&](std::span<uint8_t> block) {
        // Both values are cut to 8 bits with no range check, e.g. speed 300 is stored as 44.
        block[map::kColourCycleSpeedOffset] = static_cast<uint8_t>(speed);
        block[map::kColourCycleSecondOffset] = static_cast<uint8_t>(second);
    });
}

HResult VimbraSettings::get_device_data(uint8_t* out, int length) {
    if (!out || length <= 0) return kEFail;
    // The read goes into a local image, separate from the cached image the getters use.
    MemoryImage image{};
    HResult hr = Transfers(ctx_).read_whole(image);
    if (failed(hr)) return hr;
    // A shorter length copies a prefix; a longer one copies only image.size() bytes and leaves the
    // rest of out as it was.
    std::copy_n(image.begin(), std::min<size_t>(static_cast<size_t>(length), image.size()), out);
    return kOk;
}

}  // namespace quoll
