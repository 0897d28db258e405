/*
 * Builds the factory images of the simulated families. Settings start from default_image_settings
 * for the family's own layout, or for the given one when the family has none, and take the
 * family's product name. For Vimbra the strip tables are cleared, and the image is patched after
 * build_image: breathing controls go into two strip control bytes, the extension block is written,
 * and every checksum is resealed. read_vimbra_extension and write_vimbra_extension convert between
 * the extension block and its readable fields.
 */
#include "family_default_image.h"

#include <algorithm>

#include "image/memory_map.h"
#include "image_checksums.h"

namespace quoll::sim {

namespace {
// Bytes 8 and 9 after map::kStripControl, which only the Vimbra image overwrites.
constexpr size_t kStripControlByte = map::kStripControl + 8;
constexpr size_t kStripEffectByte = map::kStripControl + 9;
}  // namespace

VimbraExtensionSettings vimbra_extension_defaults(int variant) {
    // Out-of-range variants fall back to 1, so variant - 1 below is always 0..2.
    if (variant < 1 || variant > kDefaultImageVariants) variant = 1;
    VimbraExtensionSettings s;
    // Slot 2: back-key lighting switch and the back, forward and middle
    // keys' switch modes; slot 4: the DPI, DPI+, DPI- and gun keys'.
    s.combo_keys[1] = {1, static_cast<uint8_t>(variant - 1), 0, 0};
    s.combo_keys[3] = {0, 0, 0, static_cast<uint8_t>(variant == 3 ? 1 : 0)};
    // Only variant 2 gets a random time of 20 ms; the cycle speed is 3, 4 or 5 for variants 1, 2
    // and 3.
    s.random_time = static_cast<uint16_t>(variant == 2 ? 20 : 0);
    s.colour_cycle_speed = static_cast<uint8_t>(2 + variant);
    s.colour_cycle_second = 1;
    return s;
}

void write_vimbra_extension(ConfigMemory& memory, const VimbraExtensionSettings& s) {
    auto block = std::span(memory).subspan(map::kExtensionBlock, map::kExtensionBlockSize);
    // The whole block is zeroed first, so bytes that no field covers are zero and the checksum
    // depends only on the fields.
    std::fill(block.begin(), block.end(), 0);
    // Slot i occupies bytes 4i to 4i+3 of the block.
    for (size_t slot = 0; slot < s.combo_keys.size(); ++slot)
        std::copy(s.combo_keys[slot].begin(), s.combo_keys[slot].end(), block.begin() + 4 * slot);
    // Stored high byte first: 20 ms is written as 0x00, 0x14.
    block[map::kRandomTimeOffset] = static_cast<uint8_t>(s.random_time >> 8);
    block[map::kRandomTimeOffset + 1] = static_cast<uint8_t>(s.random_time & 0xFF);
    block[map::kColourCycleSpeedOffset] = s.colour_cycle_speed;
    block[map::kColourCycleSecondOffset] = s.colour_cycle_second;
    // The last byte of the block is the checksum of every byte before it.
    block.back() = block_checksum(block.first(block.size() - 1));
}

VimbraExtensionSettings read_vimbra_extension(const ConfigMemory& memory) {
    // Mirrors write_vimbra_extension; the checksum is not checked here.
    auto block = std::span(memory).subspan(map::kExtensionBlock, map::kExtensionBlockSize);
    VimbraExtensionSettings s;
    for (size_t slot = 0; slot < s.combo_keys.size(); ++slot)
        std::copy_n(block.begin() + 4 * slot, 4, s.combo_keys[slot].begin());
    s.random_time = static_cast<uint16_t>(block[map::kRandomTimeOffset] << 8 |
                                          block[map::kRandomTimeOffset + 1]);
    s.colour_cycle_speed = block[map::kColourCycleSpeedOffset];
    s.colour_cycle_second = block[map::kColourCycleSecondOffset];
    return s;
}

DefaultImageSettings family_image_settings(SimFamily family, Layout layout, int variant) {
    const FamilyTraits& traits = family_traits(family);
    // A family with a fixed layout ignores the layout passed in.
    DefaultImageSettings s = default_image_settings(traits.layout.value_or(layout), variant);
    s.product_string = traits.product_name;
    if (family == SimFamily::Vimbra) {
        // No light strip: its table is where the extension block lives.
        s.strip_effects = {};
        s.led_mode_data = {};
    }
    return s;
}

ConfigMemory family_default_image(SimFamily family, Layout layout, int variant,
                                  uint16_t vendor_id, uint16_t product_id) {
    const Layout own = family_traits(family).layout.value_or(layout);
    // family_image_settings works out the same layout from the traits, so the settings match own.
    DefaultImageSettings s = family_image_settings(family, layout, variant);
    s.vendor_id = vendor_id;
    s.product_id = product_id;
    ConfigMemory memory = build_image(s, own);
    if (family == SimFamily::Vimbra) {
        // The built-in lighting of a strip-layout controller without a strip:
        // breathing speed and brightness where the strip's controls would be.
        memory[kStripControlByte] = static_cast<uint8_t>(7 - std::min<int>(s.lighting_speed, 7));
        memory[kStripEffectByte] = s.lighting_all ? 0x80 : 0x00;
        write_vimbra_extension(memory, vimbra_extension_defaults(variant));
        // build_image sealed the image before these edits, so every checksum is recomputed over
        // the changed bytes.
        seal_image(memory, own);
    }
    return memory;
}

}  // namespace quoll::sim
