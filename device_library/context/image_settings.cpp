#include "image_settings.h"

#include <algorithm>
#include <cstring>

#include "image/block_checksum.h"

namespace quoll {

namespace {

uint8_t& settings_byte(ConfigImage& image, uint16_t address) { return image.settings[address]; }
uint8_t& state_byte(ConfigImage& image, uint16_t address) {
    return image.state[address - map::kState];
}
uint8_t set_bit(uint8_t byte, int bit, bool on) {
    return on ? static_cast<uint8_t>(byte | (1u << bit)) : static_cast<uint8_t>(byte & ~(1u << bit));
}
// Bytes 8-14 of the strip control block are summed into its byte 15.
void seal_strip_control(std::array<uint8_t, map::kStripControlSize>& block) {
    block[15] = block_checksum(std::span(block).subspan(8, 7));
}
// Register pages and registers the strip and LED switches use.
constexpr uint8_t kStripPage = 0x07;
constexpr uint8_t kStripControlRegister = 0xC4;
constexpr uint8_t kStripEffectRegister = 0xC5;
constexpr uint8_t kStripApplyRegister = 0x9F;

}  // namespace

HResult ImageSettings::write_cached(uint16_t address, uint8_t d0, uint8_t d1, uint8_t d2,
                                    uint8_t count) {
    const uint8_t data[3] = {d0, d1, d2};
    ConfigImage& image = ctx_.image();
    for (uint8_t i = 0; i < count; ++i) {
        const uint16_t at = static_cast<uint16_t>(address + i);
        if (at < map::kState)
            settings_byte(image, at) = data[i];
        else if (at < map::kState + map::kStateSize - 1)
            state_byte(image, at) = data[i];
    }
    return ctx_.protocol().short_write(static_cast<uint8_t>(address), count > 0 ? d0 : 0,
                                       count > 1 ? d1 : 0, count > 2 ? d2 : 0, count);
}

HResult ImageSettings::write_settings_block() {
    seal_block(ctx_.image().settings);
    return ctx_.protocol().block_write(map::kSettings, ctx_.image().settings);
}

HResult ImageSettings::write_state_block() {
    seal_block(ctx_.image().state);
    return ctx_.protocol().block_write(map::kState, ctx_.image().state);
}

HResult ImageSettings::write_strip_control_block() {
    seal_strip_control(ctx_.image().strip_control);
    return ctx_.protocol().block_write(map::kStripControl, ctx_.image().strip_control);
}

// --- identity ---------------------------------------------------------------

HResult ImageSettings::get_vid(int* out) {
    *out = ctx_.image().derived.vendor_id;
    return kOk;
}

HResult ImageSettings::set_vid(int vid) {
    ctx_.image().derived.vendor_id = vid;
    return write_cached(map::kVendorId, static_cast<uint8_t>(vid >> 8), static_cast<uint8_t>(vid),
                        0, 2);
}

HResult ImageSettings::get_pid(int* out) {
    *out = ctx_.image().derived.product_id;
    return kOk;
}

HResult ImageSettings::set_pid(int pid) {
    ctx_.image().derived.product_id = pid;
    return write_cached(map::kProductId, static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid),
                        0, 2);
}

// --- CPI ----------------------------------------------------------------------

HResult ImageSettings::get_cpi_count(int* out) {
    *out = ctx_.image().derived.cpi_count_minus_one + 1;
    return kOk;
}

HResult ImageSettings::set_cpi_count(int count) {
    // Above 8 (as unsigned, so negative too) means 8; no levels makes no
    // sense to the controller, so 0 means one level.
    if (static_cast<unsigned>(count) > map::kCpiLevels) count = map::kCpiLevels;
    if (count == 0) count = 1;
    ctx_.image().derived.cpi_count_minus_one = count - 1;
    return write_cached(map::kCpiCountMinusOne, static_cast<uint8_t>(count - 1));
}

HResult ImageSettings::get_current_cpi_level(int* out) {
    *out = ctx_.image().derived.current_cpi_level + 1;
    return kOk;
}

HResult ImageSettings::set_current_cpi_level(int level) {
    ctx_.image().derived.current_cpi_level = level - 1;
    return write_cached(map::kCurrentCpiLevel, static_cast<uint8_t>(level - 1));
}

HResult ImageSettings::get_cpi_step(int level, int* out) {
    const bool valid = level >= 0 && level < static_cast<int>(map::kCpiLevels);
    *out = valid ? ctx_.image().derived.cpi_steps[level] : 0;
    return kOk;
}

HResult ImageSettings::set_cpi_step(int level, int step) {
    if (level < 0 || level >= static_cast<int>(map::kCpiLevels)) return kEFail;
    DerivedSettings& d = ctx_.image().derived;
    // Steps are four bits; a larger value would spill into the other level
    // of the pair.
    d.cpi_steps[level] = step & 0x0F;
    const int even = level & ~1;
    const auto pair = static_cast<uint8_t>(d.cpi_steps[even] + 16 * d.cpi_steps[even + 1]);
    HResult hr = write_cached(static_cast<uint16_t>(map::kCpiSteps + level / 2), pair);
    if (failed(hr)) return hr;
    // Moving the current level away and back makes the mouse apply the step.
    const int current = d.current_cpi_level;
    const HResult away =
        write_cached(map::kCurrentCpiLevel, static_cast<uint8_t>(current == 0 ? 1 : current - 1));
    // Whatever became of the move away, the level must end where it was: a
    // restore that does not come through would leave the mouse on another
    // level for good.
    HResult back = kEFail;
    for (int attempt = 0; attempt < kRestoreAttempts && failed(back); ++attempt)
        back = write_cached(map::kCurrentCpiLevel, static_cast<uint8_t>(current));
    return failed(back) ? back : away;
}

HResult ImageSettings::get_cpi_colour(int level, uint8_t* r, uint8_t* g, uint8_t* b) {
    if (level < 0 || level >= static_cast<int>(map::kCpiLevels)) return kEFail;
    const auto& s = ctx_.image().settings;
    const size_t at = map::kCpiColours + 3 * level;
    *r = s[at], *g = s[at + 1], *b = s[at + 2];
    return kOk;
}

HResult ImageSettings::set_cpi_colour(int level, uint8_t r, uint8_t g, uint8_t b) {
    if (level < 0 || level >= static_cast<int>(map::kCpiLevels)) return kEFail;
    write_cached(static_cast<uint16_t>(map::kCpiColours + 3 * level), r, g, b, 3);
    return write_settings_block();
}

HResult ImageSettings::get_user_colour(int index, uint8_t* r, uint8_t* g, uint8_t* b) {
    index = std::clamp(index, 1, static_cast<int>(map::kColourTripleCount));
    const auto& s = ctx_.image().settings;
    const size_t at = map::kColourTriples + 3 * (index - 1);
    *r = s[at], *g = s[at + 1], *b = s[at + 2];
    return kOk;
}

HResult ImageSettings::set_user_colour(int index, uint8_t r, uint8_t g, uint8_t b) {
    index = std::clamp(index, 1, static_cast<int>(map::kColourTripleCount));
    const auto at = static_cast<uint16_t>(map::kColourTriples + 3 * (index - 1));
    const uint8_t bytes[3] = {r, g, b};
    HResult hr = kOk;
    for (int i = 0; i < 3 && !failed(hr); ++i)
        hr = write_cached(static_cast<uint16_t>(at + i), bytes[i]);
    return hr;
}

HResult ImageSettings::get_product_string(char* out) {
    const auto& text = ctx_.image().derived.product_string;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return kOk;
}

HResult ImageSettings::set_product_string(const char* text) {
    auto& cached = ctx_.image().derived.product_string;
    cached.fill(0);
    if (text) std::memcpy(cached.data(), text, strnlen(text, cached.size()));
    HResult hr = kOk;
    for (size_t at = 0; at < cached.size(); at += 3) {
        const auto count = static_cast<uint8_t>(std::min<size_t>(3, cached.size() - at));
        hr = write_cached(static_cast<uint16_t>(map::kProductString + at), cached[at],
                          count > 1 ? cached[at + 1] : 0, count > 2 ? cached[at + 2] : 0, count);
    }
    return hr;
}

// --- report rate, sensor, LEDs, key mode -------------------------------------------

HResult ImageSettings::get_report_rate(int* out) {
    *out = ctx_.image().derived.report_rate;
    return kOk;
}

HResult ImageSettings::set_report_rate(int code) {
    ConfigImage& image = ctx_.image();
    image.derived.report_rate = code;
    uint8_t& rate = settings_byte(image, map::kReportRateByte);
    uint8_t& flag = settings_byte(image, map::kReportRateFlagByte);
    if (code >= 0 && code <= 3) {
        rate = set_bit(rate, 4, code & 1);
        rate = set_bit(rate, 5, code & 2);
        flag = set_bit(flag, 3, code != 0);
    }
    seal_block(image.settings);
    ctx_.protocol().short_write(map::kReportRateByte, rate, 0, 0, 1);
    ctx_.protocol().short_write(map::kReportRateFlagByte, flag, 0, 0, 1);
    return ctx_.restart();
}

HResult ImageSettings::get_sensor_angle(int* out) {
    *out = ctx_.image().derived.sensor_angle;
    return kOk;
}

HResult ImageSettings::set_sensor_angle(int degrees) {
    ConfigImage& image = ctx_.image();
    image.derived.sensor_angle = degrees;
    const int code = sensor_code_from_angle(degrees);
    uint8_t byte = settings_byte(image, map::kSensorAngleByte);
    byte = set_bit(byte, 6, code & 1);
    byte = set_bit(byte, 7, code & 2);
    return write_cached(map::kSensorAngleByte, byte);
}

HResult ImageSettings::get_led_effect(int* out) {
    const int effect = ctx_.image().derived.led_effect;
    *out = ctx_.layout() == Layout::Classic ? effect - 1 : effect;
    return kOk;
}

HResult ImageSettings::set_led_effect(int effect) {
    const auto value =
        static_cast<uint8_t>(ctx_.layout() == Layout::Classic ? effect + 0x81 : effect);
    ctx_.image().derived.led_effect = value & 0x0F;
    return write_cached(map::kLedEffectByte, value);
}

HResult ImageSettings::get_led_power(int* out) {
    *out = state_byte(ctx_.image(), map::kLedPowerByte) >> 7;
    return kOk;
}

HResult ImageSettings::set_led_power(int on) {
    uint8_t& byte = state_byte(ctx_.image(), map::kLedPowerByte);
    byte = set_bit(byte, 7, on == 0);
    write_state_block();
    ctx_.protocol().register_write(0x06, 0x92, on ? 0x00 : 0x80);
    return ctx_.protocol().register_write(0x05, 0xDD, 0x84);
}

HResult ImageSettings::get_key_mode(int* out) {
    *out = ctx_.image().derived.key_mode;
    return kOk;
}

HResult ImageSettings::set_key_mode(int mode) {
    DerivedSettings& d = ctx_.image().derived;
    d.key_mode = mode;
    uint8_t params[4] = {0, 0, 0, 0};
    uint8_t mode_byte = 0;
    switch (mode) {
        case 0:
            break;
        case 1:
            params[0] = 0x04, params[1] = 0x0F, params[2] = 0x00, params[3] = 0x18;
            mode_byte = ctx_.option_flag() != 0
                            ? 0xF1
                            : static_cast<uint8_t>(d.profile_companion * 16 + 1);
            break;
        case 2:
            mode_byte = 0xF2;
            break;
        default:
            return kOk;
    }
    // The controller takes the parameters first and the mode byte last; the
    // results are not looked at, as the mode switch has no way to fail.
    for (int i = 0; i < 4; ++i)
        write_cached(static_cast<uint16_t>(map::kLedPowerByte + i), params[i]);
    write_cached(map::kKeyModeByte, mode_byte);
    return kOk;
}

// --- light strip ----------------------------------------------------------------

HResult ImageSettings::get_strip_rate(int* speed, int* direction) {
    *speed = ctx_.image().derived.strip_speed;
    *direction = ctx_.image().derived.strip_direction;
    return kOk;
}

HResult ImageSettings::set_strip_rate(int speed, int direction) {
    auto& block = ctx_.image().strip_control;
    block[8] = static_cast<uint8_t>(7 - speed);
    ctx_.image().derived.strip_speed = speed;
    ctx_.image().derived.strip_direction = direction;
    if (direction == 0 || direction == 1) block[9] = set_bit(block[9], 7, direction == 1);
    write_strip_control_block();
    ctx_.protocol().register_write(kStripPage, kStripControlRegister, block[8]);
    return ctx_.protocol().register_write(kStripPage, kStripEffectRegister, block[9]);
}

HResult ImageSettings::get_voice_control(uint8_t* value, uint8_t* bit6, uint8_t* bit7) {
    const uint8_t byte = ctx_.image().strip_control[8];
    *value = byte & 0x3F;
    *bit6 = byte & 0x40;
    *bit7 = byte & 0x80;
    return kOk;
}

HResult ImageSettings::set_voice_control(uint8_t value, uint8_t bit6, uint8_t bit7) {
    auto& block = ctx_.image().strip_control;
    block[8] = set_bit(set_bit(value, 6, bit6 != 0), 7, bit7 != 0);
    write_strip_control_block();
    ctx_.protocol().register_write(kStripPage, kStripControlRegister, block[8]);
    return ctx_.protocol().register_write(kStripPage, kStripApplyRegister, 0x00);
}

HResult ImageSettings::get_strip_led(int index, uint8_t* r, uint8_t* g, uint8_t* b) {
    if (index < 0 || index >= static_cast<int>(map::kStripLeds)) return kEFail;
    const auto& colours = ctx_.image().strip_colours;
    *r = colours[3 * index], *g = colours[3 * index + 1], *b = colours[3 * index + 2];
    return kOk;
}

HResult ImageSettings::set_strip_led(int index, uint8_t r, uint8_t g, uint8_t b) {
    if (index < 0 || index >= static_cast<int>(map::kStripLeds)) return kEFail;
    auto& colours = ctx_.image().strip_colours;
    colours[3 * index] = r, colours[3 * index + 1] = g, colours[3 * index + 2] = b;
    ctx_.protocol().block_write(map::kStripColours, colours);
    return ctx_.protocol().register_write(kStripPage, kStripApplyRegister, 0x00);
}

HResult ImageSettings::get_led_mode_data(uint8_t* out) {
    std::copy(ctx_.image().led_mode.begin(), ctx_.image().led_mode.end(), out);
    return kOk;
}

HResult ImageSettings::set_led_mode_data(const uint8_t* in) {
    auto& data = ctx_.image().led_mode;
    std::copy_n(in, data.size(), data.begin());
    ctx_.protocol().block_write(map::kLedModeData, data);
    return ctx_.protocol().register_write(kStripPage, kStripApplyRegister, 0x00);
}

}  // namespace quoll
