/*
 * Builds the Quoll mice's default configuration memory for the Strip and Classic layouts.
 * default_image_settings picks one variant's readable settings; build_image places them at fixed
 * offsets, takes the layout-dependent places (key-table count, fire blocks, macro count, effect
 * base) from places(), writes the strip-only areas just for Strip, and seals the image last.
 * fire_record encodes one fire macro and is also used by the Corvix image builder.
 */
#include "default_image.h"

#include <algorithm>

#include "image_checksums.h"

namespace quoll::sim {

namespace {

// Configuration memory map.
constexpr size_t kVendorId = 0;
constexpr size_t kProductId = 2;
constexpr size_t kReportRate = 4;
constexpr size_t kSensorAngle = 6;
constexpr size_t kHighRateFlag = 8;
constexpr size_t kCpiCount = 43;
constexpr size_t kCpiSteps = 44;
constexpr size_t kColourTriples = 57;
constexpr size_t kLevelColours = 87;
constexpr size_t kProductString = 111;
constexpr size_t kProductStringLength = 16;
constexpr size_t kKeyModeByte = 164;
constexpr size_t kLedEffect = 165;
constexpr size_t kCurrentCpiLevel = 166;
constexpr size_t kKeyModeParameters = 167;
constexpr size_t kFireParameter1 = 171;
constexpr size_t kFireParameter2 = 181;
constexpr size_t kKeyTables = 192;
// Each table takes 49 bytes, of which build_image fills the first 48, twelve 4-byte keys.
constexpr size_t kKeyTableStride = 49;
constexpr size_t kStripColours = 896;
constexpr size_t kLedModeData = 1000;
constexpr size_t kStripControl = 1008;
constexpr size_t kFireRecordSize = 24;

struct LayoutPlaces {
    int key_tables;
    size_t fire_key_block;
    size_t fire_records;
    int fire_macros;
    uint8_t led_effect_base;  // the classic controller counts effects from 0x81
};

// Any layout other than Strip gets the Classic places. The Strip places fit end to end: two key
// tables end at 192 + 2 × 49 = 290, where seven 24-byte records begin, and those end at 458, the
// fire-key block.
LayoutPlaces places(Layout layout) {
    if (layout == Layout::Strip) return {2, 458, 290, 7, 0x00};
    return {3, 484, 1808, 10, 0x81};
}

// Big-endian: 0x1234 goes out as 0x12, 0x34.
void put_u16(ConfigMemory& m, size_t at, uint16_t v) {
    m[at] = static_cast<uint8_t>(v >> 8);
    m[at + 1] = static_cast<uint8_t>(v & 0xFF);
}

void put_rgb(ConfigMemory& m, size_t at, Rgb c) {
    m[at] = c.r;
    m[at + 1] = c.g;
    m[at + 2] = c.b;
}

// Any angle besides 0, 90 and 180 gives 0x00, the same bits as 270.
uint8_t sensor_angle_bits(int degrees) {
    switch (degrees) {
        case 180:
            return 0x40;
        case 90:
            return 0x80;
        case 0:
            return 0xC0;
        default:
            return 0x00;  // 270
    }
}

void write_settings_block(ConfigMemory& m, const DefaultImageSettings& s) {
    put_u16(m, kVendorId, s.vendor_id);
    put_u16(m, kProductId, s.product_id);
    // Only the low two bits of the rate code count, stored in bits 4-5: code 3 gives 0x30, and any
    // non-zero code also sets bit 3 of byte 8.
    const uint8_t rate = s.report_rate_code & 0x03;
    m[kReportRate] = static_cast<uint8_t>(rate << 4);
    if (rate != 0) m[kHighRateFlag] |= 0x08;
    m[kSensorAngle] = sensor_angle_bits(s.sensor_angle_degrees);
    // Clamped to 1..8 and stored minus one: 6 gives 5, 0 gives 0, 12 gives 7.
    m[kCpiCount] = static_cast<uint8_t>(std::clamp<int>(s.cpi_count, 1, 8) - 1);
    // Eight steps packed two to a byte, even step in the low nibble: steps 2 and 4 become 0x42 at
    // byte 44.
    for (size_t k = 0; k < 4; ++k)
        m[kCpiSteps + k] = static_cast<uint8_t>((s.cpi_steps[2 * k] & 0x0F) |
                                                (s.cpi_steps[2 * k + 1] & 0x0F) << 4);
    // Ten triples of three bytes from 57 end at 87, where the level colours begin.
    for (size_t i = 0; i < s.colour_triples.size(); ++i)
        put_rgb(m, kColourTriples + 3 * i, s.colour_triples[i]);
    for (size_t l = 0; l < s.level_colours.size(); ++l)
        put_rgb(m, kLevelColours + 3 * l, s.level_colours[l]);
    // A name of 16 or more bytes is cut to 16 with no terminator; a shorter one leaves the rest of
    // the field zero.
    const size_t n = std::min(s.product_string.size(), kProductStringLength);
    std::copy_n(s.product_string.begin(), n, m.begin() + kProductString);
}

void write_state_block(ConfigMemory& m, const DefaultImageSettings& s, const LayoutPlaces& at) {
    // Companion in the high nibble, key mode in the low: companion 1 with mode 2 gives 0x12.
    m[kKeyModeByte] = static_cast<uint8_t>((s.profile_companion & 0x0F) << 4 | (s.key_mode & 0x0F));
    // On Classic effect 2 becomes 0x83; on Strip the effect number is stored as is.
    m[kLedEffect] = static_cast<uint8_t>(at.led_effect_base + s.led_effect);
    m[kCurrentCpiLevel] = s.current_cpi_level;
    // Key mode 1 has parameters of its own; the others keep zeros there.
    if (s.key_mode == 1) {
        const uint8_t params[] = {0x04, 0x0F, 0x00, 0x18};
        std::copy(std::begin(params), std::end(params), m.begin() + kKeyModeParameters);
    }
    // Set after the parameter copy so mode 1's first parameter keeps its bits and gains bit 7,
    // giving 0x84.
    if (s.leds_off) m[kKeyModeParameters] |= 0x80;
    // Signed adjustments go out as two's-complement bytes; Classic's ten x bytes from 171 end at
    // 181, where the y bytes begin.
    for (int i = 0; i < at.fire_macros; ++i) {
        m[kFireParameter1 + i] = static_cast<uint8_t>(s.fire_macros[i].x_adjustment);
        m[kFireParameter2 + i] = static_cast<uint8_t>(s.fire_macros[i].y_adjustment);
    }
}

void write_strip_control_block(ConfigMemory& m, const DefaultImageSettings& s, Layout layout) {
    // Patch header of an empty patch: the checksum of three missing code
    // bytes read as zeros is 0x5A.
    const uint8_t header[] = {0x04, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x5A};
    std::copy(std::begin(header), std::end(header), m.begin() + kStripControl);
    if (layout == Layout::Classic) {
        // Faster speeds give smaller bytes: speed 3 stores 4, and anything from 7 up stores 0.
        m[kStripControl + 8] = static_cast<uint8_t>(7 - std::min<int>(s.lighting_speed, 7));
        m[kStripControl + 9] = s.lighting_all ? 0x80 : 0x00;
    } else {
        // Level 40 with sound enabled gives 40 | 0x40 = 0x68.
        m[kStripControl + 8] = static_cast<uint8_t>(
            (s.sound_level & 0x3F) | (s.sound_enable ? 0x40 : 0) | (s.sound_test ? 0x80 : 0));
    }
}

// The ten colour triples double as the fire-macro colours; each variant
// starts the same palette at another place.
std::array<Rgb, 10> palette(int shift) {
    constexpr Rgb base[10] = {{255, 0, 0},     {255, 128, 0}, {255, 255, 0}, {0, 255, 0},
                              {0, 255, 255},   {0, 0, 255},   {128, 0, 255}, {255, 0, 255},
                              {255, 255, 255}, {255, 64, 64}};
    std::array<Rgb, 10> out{};
    // palette(3) starts at the fourth colour, green, and wraps back to red at index 7.
    for (size_t i = 0; i < out.size(); ++i) out[i] = base[(i + shift) % 10];
    return out;
}

// Each key is four bytes with its kind first: 0x01 a mouse button bit, 0x02 modifiers with the key
// in the last byte, 0x03 a 16-bit usage high byte first, 0x04 a DPI function, all zeros disabled.
KeyBytes mouse(uint8_t bit) {
    return {0x01, bit, 0x00, 0x00};
}
KeyBytes dpi(uint8_t which) {
    return {0x04, which, 0x00, 0x00};
}
KeyBytes media(uint16_t usage) {
    return {0x03, static_cast<uint8_t>(usage >> 8), static_cast<uint8_t>(usage & 0xFF), 0x00};
}
KeyBytes chord(uint8_t modifiers, uint8_t key) {
    return {0x02, modifiers, 0x00, key};
}
constexpr KeyBytes kDisabled{0x00, 0x00, 0x00, 0x00};

// Buttons 1-8 do the same in every profile (left, right, middle, back,
// forward, DPI up, DPI down, DPI cycle); the last four differ: media keys,
// editing shortcuts, nothing.
std::array<std::array<KeyBytes, 12>, 3> default_key_tables() {
    const std::array<KeyBytes, 8> common = {mouse(0x01), mouse(0x02), mouse(0x04), mouse(0x08),
                                            mouse(0x10), dpi(1),      dpi(2),      dpi(3)};
    const std::array<std::array<KeyBytes, 4>, 3> extras = {{
        {media(0x00CD), media(0x00B5), media(0x00B6), media(0x00E2)},
        {chord(0x01, 0x06), chord(0x01, 0x19), chord(0x01, 0x1D), chord(0x01, 0x1B)},
        {kDisabled, kDisabled, kDisabled, kDisabled},
    }};
    // Three tables are built though the Strip layout writes only the first two.
    std::array<std::array<KeyBytes, 12>, 3> tables{};
    for (size_t t = 0; t < tables.size(); ++t) {
        std::copy(common.begin(), common.end(), tables[t].begin());
        std::copy(extras[t].begin(), extras[t].end(), tables[t].begin() + 8);
    }
    return tables;
}

}  // namespace

// A fire macro's events: loop header with the gun count, left button down,
// the correcting movement, the shoot time, left button up, end mark.
std::array<uint8_t, 24> fire_record(const FireMacroEntry& e) {
    // The twelve event bytes fill the front and the other twelve stay zero; shoot time 130 goes
    // out as 0x00, 0x82.
    std::array<uint8_t, 24> r{};
    const uint8_t events[] = {0xFD,
                              e.gun_count,
                              0xA1,
                              0x04,
                              static_cast<uint8_t>(e.dx),
                              static_cast<uint8_t>(e.dy),
                              0xFE,
                              static_cast<uint8_t>(e.shoot_time >> 8),
                              static_cast<uint8_t>(e.shoot_time & 0xFF),
                              0x21,
                              0xFC,
                              0x00};
    std::copy(std::begin(events), std::end(events), r.begin());
    return r;
}

DefaultImageSettings default_image_settings(Layout layout, int variant) {
    // Out-of-range variants fall back to 1 before anything else reads variant.
    if (variant < 1 || variant > kDefaultImageVariants) variant = 1;
    DefaultImageSettings s;
    s.product_string = kDefaultProductName;
    s.key_tables = default_key_tables();
    s.fire_keys = {{{3, 100}, {5, 60}, {10, 30}}};
    // Macro i gets gun count 30 + 5i, dy 2 + i and shoot time 90 + 5i, with dx and both
    // adjustments zero; macro 3 is 45, 5, 105.
    for (size_t i = 0; i < s.fire_macros.size(); ++i) {
        const auto n = static_cast<int>(i);
        s.fire_macros[i] = {0,
                            0,
                            static_cast<uint8_t>(30 + 5 * n),
                            0,
                            static_cast<int8_t>(2 + n),
                            static_cast<uint16_t>(90 + 5 * n)};
    }
    for (size_t k = 0; k < s.strip_effects.size(); ++k) {
        const auto n = static_cast<uint8_t>(k);
        // With variant 1 (speed 4), effect 9 gives 0x32, 0x49, 0x49.
        const uint8_t speed = static_cast<uint8_t>(3 + variant);  // 4..6
        s.strip_effects[k] = {
            static_cast<uint8_t>((7 - speed) << 4 | n % 7),  // direction, classic sound
            static_cast<uint8_t>((n + 3) % 8 << 4 | (n & 1) << 3 | n % 8),  // colours
            static_cast<uint8_t>(n % 32 << 3 | n % 8)};                     // loop counts
    }
    // Each variant shifts the run by 8: variant 3 starts at 16.
    for (size_t k = 0; k < s.led_mode_data.size(); ++k)
        s.led_mode_data[k] = static_cast<uint8_t>(k + 8 * static_cast<size_t>(variant - 1));

    // Variant 1, and any accepted variant without a case of its own, takes the default branch.
    switch (variant) {
        case 2:  // fewer, lower levels in soft colours; rainbow lighting
            s.report_rate_code = 2;
            s.cpi_count = 4;
            s.current_cpi_level = 0;
            s.cpi_steps = {1, 2, 3, 5, 7, 9, 11, 13};
            s.level_colours = {{{255, 160, 160},
                                {160, 255, 160},
                                {160, 160, 255},
                                {255, 255, 160},
                                {160, 255, 255},
                                {255, 160, 255},
                                {240, 240, 240},
                                {255, 200, 120}}};
            s.colour_triples = palette(3);
            s.led_effect = layout == Layout::Strip ? 1 : 2;
            s.lighting_speed = 2;
            s.sound_level = 20;
            break;
        case 3:  // many, high levels in warm colours; flowing light
            s.report_rate_code = 3;
            s.cpi_count = 7;
            s.current_cpi_level = 2;
            s.cpi_steps = {4, 6, 8, 10, 11, 12, 13, 15};
            s.level_colours = {{{255, 0, 0},
                                {255, 64, 0},
                                {255, 128, 0},
                                {255, 192, 0},
                                {255, 255, 0},
                                {255, 0, 128},
                                {255, 0, 255},
                                {255, 255, 255}}};
            s.colour_triples = palette(6);
            s.led_effect = layout == Layout::Strip ? 2 : 3;
            s.lighting_speed = 5;
            s.lighting_all = false;
            s.sound_level = 40;
            s.sound_enable = true;
            break;
        default:  // six levels in plain colours; breathing in the level colour
            s.report_rate_code = 3;
            s.cpi_count = 6;
            s.current_cpi_level = 1;
            s.cpi_steps = {2, 4, 6, 8, 10, 12, 14, 15};
            s.level_colours = {{{255, 0, 0},
                                {0, 255, 0},
                                {0, 0, 255},
                                {255, 255, 0},
                                {0, 255, 255},
                                {255, 0, 255},
                                {255, 255, 255},
                                {255, 128, 0}}};
            s.colour_triples = palette(0);
            s.led_effect = 0;
            s.lighting_speed = 3;
            s.sound_level = 32;
            break;
    }
    return s;
}

ConfigMemory build_image(const DefaultImageSettings& s, Layout layout) {
    ConfigMemory m{};
    const LayoutPlaces at = places(layout);
    write_settings_block(m, s);
    write_state_block(m, s, at);
    // Table t, key k goes to 192 + 49t + 4k: table 1, key 11 starts at 285.
    for (int t = 0; t < at.key_tables; ++t)
        for (size_t k = 0; k < 12; ++k)
            std::copy(s.key_tables[t][k].begin(), s.key_tables[t][k].end(),
                      m.begin() + kKeyTables + t * kKeyTableStride + 4 * k);
    // Each fire key takes three bytes from two past the block's start, a count then a big-endian
    // time; on Strip the third key's count is at 466 and its time at 467-468.
    for (size_t t = 0; t < s.fire_keys.size(); ++t) {
        m[at.fire_key_block + 2 + 3 * t] = s.fire_keys[t].count;
        put_u16(m, at.fire_key_block + 3 + 3 * t, s.fire_keys[t].time);
    }
    for (int i = 0; i < at.fire_macros; ++i) {
        const auto record = fire_record(s.fire_macros[i]);
        std::copy(record.begin(), record.end(), m.begin() + at.fire_records + i * kFireRecordSize);
    }
    // Classic leaves the strip colours and LED mode data zero.
    if (layout == Layout::Strip) {
        for (size_t k = 0; k < s.strip_effects.size(); ++k)
            put_rgb(m, kStripColours + 3 * k,
                    {s.strip_effects[k].e0, s.strip_effects[k].e1, s.strip_effects[k].e2});
        std::copy(s.led_mode_data.begin(), s.led_mode_data.end(), m.begin() + kLedModeData);
    }
    write_strip_control_block(m, s, layout);
    // Sealing last lets the checksums cover every byte written above.
    seal_image(m, layout);
    return m;
}

ConfigMemory default_image(Layout layout, int variant) {
    return build_image(default_image_settings(layout, variant), layout);
}

}  // namespace quoll::sim
