/*
 * Fills the cached regions from a whole memory image and decodes settings fields out of them. load
 * copies the regions of the given layout and verifies the checksummed blocks; unpack then reads
 * only the caches into derived, so it reflects an image only after a successful load of it. The
 * span accessors hand out writable views into the caches.
 */
#include "config_image.h"

#include <algorithm>

#include "image/block_checksum.h"

namespace quoll {

namespace {

// Copies size bytes starting at address into the front of cache; without size the whole cache is
// filled.
template <size_t N>
void copy_region(std::array<uint8_t, N>& cache, const MemoryImage& image, size_t address,
                 size_t size = N) {
    std::copy_n(image.begin() + address, size, cache.begin());
}

}  // namespace

int sensor_angle_from_code(int code) {
    // Only the low two bits index the table, so code 5 reads as 1, giving 180.
    static constexpr int kAngles[4] = {270, 180, 90, 0};
    return kAngles[code & 3];
}

// Inverse of sensor_angle_from_code for the four known angles; any other value gets code 0, the
// same as 270.
int sensor_code_from_angle(int degrees) {
    switch (degrees) {
        case 180: return 1;
        case 90: return 2;
        case 0: return 3;
        default: return 0;  // 270 and anything we do not know
    }
}

HResult ConfigImage::load(const MemoryImage& image, Layout layout, bool with_extension) {
    copy_region(settings, image, map::kSettings);
    if (!block_checksum_ok(settings)) return kEUnexpected;
    copy_region(state, image, map::kState);
    if (!block_checksum_ok(state)) return kEUnexpected;
    for (size_t t = 0; t < map::key_table_count(layout); ++t) {
        copy_region(key_tables[t], image, map::key_table_address(static_cast<int>(t) + 1));
        if (!block_checksum_ok(key_tables[t])) return kEUnexpected;
    }

    // Classic fills all 240 bytes of fire_records (10 x 24); strip copies 168 (7 x 24) and leaves
    // the rest as it was.
    const size_t records = map::fire_entries(layout) * map::kFireRecordSize;
    copy_region(fire_records, image, map::fire_records_address(layout), records);
    copy_region(fire_keys, image, map::fire_keys_address(layout));
    if (layout == Layout::Strip) {
        copy_region(strip_macro_area, image, map::kStripMacroArea);
        copy_region(strip_colours, image, map::kStripColours);
        copy_region(led_mode, image, map::kLedModeData);
    } else {
        copy_region(classic_macro_area, image, map::kClassicMacroArea);
    }
    // Copied for both layouts; unpack reads its bytes 8 and 9 either way.
    copy_region(strip_control, image, map::kStripControl);
    if (with_extension) {
        copy_region(extension, image, map::kExtensionBlock);
        if (!block_checksum_ok(extension)) return kEUnexpected;
    }
    return kOk;
}

void ConfigImage::unpack() {
    DerivedSettings& d = derived;
    // Stored big-endian: bytes 0x12 0x34 give 4660.
    d.vendor_id = settings[map::kVendorId] * 256 + settings[map::kVendorId + 1];
    d.product_id = settings[map::kProductId] * 256 + settings[map::kProductId + 1];
    // Each byte holds two 4-bit steps, low nibble first: 0x53 gives steps 3 then 5.
    for (size_t k = 0; k < map::kCpiLevels / 2; ++k) {
        const uint8_t pair = settings[map::kCpiSteps + k];
        d.cpi_steps[2 * k] = pair & 0x0F;
        d.cpi_steps[2 * k + 1] = pair >> 4;
    }
    d.cpi_count_minus_one = settings[map::kCpiCountMinusOne];
    // State fields carry memory addresses, so kState is subtracted: kCurrentCpiLevel 166 is cache
    // index 2.
    d.current_cpi_level = state[map::kCurrentCpiLevel - map::kState];
    std::copy_n(settings.begin() + map::kProductString, map::kProductStringSize,
                d.product_string.begin());
    // Stored inverted: a byte of 2 gives speed 5.
    d.strip_speed = 7 - strip_control[8];
    d.strip_direction = strip_control[9] >> 7;
    d.report_rate = (settings[map::kReportRateByte] >> 4) & 3;
    d.sensor_angle = sensor_angle_from_code(settings[map::kSensorAngleByte] >> 6);
    const uint8_t key_mode_byte = state[map::kKeyModeByte - map::kState];
    d.key_mode = key_mode_byte & 0x0F;
    d.profile_companion = key_mode_byte >> 4;
    d.led_effect = state[map::kLedEffectByte - map::kState] & 0x0F;
}

std::span<uint8_t> ConfigImage::macro_area(Layout layout) {
    if (layout == Layout::Strip) return strip_macro_area;
    return classic_macro_area;
}

// The layout is not used; entry n starts at byte n x 24.
std::span<uint8_t> ConfigImage::fire_record(Layout, int entry) {
    return std::span<uint8_t>(fire_records).subspan(entry * map::kFireRecordSize,
                                                    map::kFireRecordSize);
}

std::span<uint8_t> ConfigImage::key_slot(int table, int key) {
    // Both indices count from 1: table 2, key 3 is bytes 8-11 of key_tables[1].
    return std::span<uint8_t>(key_tables[table - 1]).subspan((key - 1) * 4, 4);
}

// Same block order as load: classic checks five blocks including key table 3, other layouts four,
// then the extension block when asked.
int first_bad_block(std::span<const uint8_t, map::kMemorySize> image, Layout layout,
                    bool with_extension) {
    struct Block {
        size_t address, size;
    };
    const Block blocks[] = {{map::kSettings, map::kSettingsSize},
                            {map::kState, map::kStateSize},
                            {map::key_table_address(1), map::kKeyTableSize},
                            {map::key_table_address(2), map::kKeyTableSize},
                            {map::key_table_address(3), map::kKeyTableSize}};
    const size_t count = layout == Layout::Classic ? 5 : 4;
    for (size_t i = 0; i < count; ++i) {
        if (!block_checksum_ok(image.subspan(blocks[i].address, blocks[i].size)))
            return static_cast<int>(blocks[i].address);
    }
    if (with_extension &&
        !block_checksum_ok(image.subspan(map::kExtensionBlock, map::kExtensionBlockSize)))
        return map::kExtensionBlock;
    return -1;
}

}  // namespace quoll
