/*
 * Implements the ImageSettings getters and setters over the cached ConfigImage that the
 * DeviceContext holds. Getters only copy from that cache (its derived fields, settings, state and
 * strip arrays) and never talk to the device. Setters first refuse until a whole read has
 * synchronised the context. Each then opens one DeviceTransaction, reads fresh any neighbouring
 * bytes it must keep, writes and updates the cache after the write. Short writes of settings or
 * state bytes go through write_bytes, which also reseals the cached block's checksum. Whole
 * regions go through refresh_region, update_region and write_region, and some setters finish with
 * register writes or a restart so the mouse applies the change.
 */
#include "image_settings.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "context/cached_region.h"
#include "image/block_checksum.h"

namespace quoll {

namespace {

// Returns the byte with one bit forced on or off, e.g. set_bit(0x00, 4, true) is 0x10 and
// set_bit(0xFF, 7, false) is 0x7F.
uint8_t set_bit(uint8_t byte, int bit, bool on) {
    return on ? static_cast<uint8_t>(byte | (1u << bit)) : static_cast<uint8_t>(byte & ~(1u << bit));
}
// Zero-based level index, 0 to kCpiLevels - 1, used where a level names a step or colour slot;
// set_current_cpi_level takes levels from 1 instead.
bool cpi_level_valid(int level) { return level >= 0 && level < static_cast<int>(map::kCpiLevels); }
bool byte_value(int value) { return value >= 0 && value <= 0xFF; }

// Register pages and registers the strip and LED switches use.
constexpr uint8_t kStripPage = 0x07;
constexpr uint8_t kStripControlRegister = 0xC4;
constexpr uint8_t kStripEffectRegister = 0xC5;
constexpr uint8_t kStripApplyRegister = 0x9F;
constexpr uint8_t kLedPage = 0x06;
constexpr uint8_t kLedPowerRegister = 0x92;
constexpr uint8_t kLedApplyPage = 0x05;
constexpr uint8_t kLedApplyRegister = 0xDD;
constexpr uint8_t kLedApplyValue = 0x84;
// A strip direction that keeps the device's own direction bit.
constexpr int kKeepDirection = 2;

// The copy of the state block's byte at this address.
uint8_t& state_byte(ConfigImage& image, uint16_t address) {
    // The state copy starts at map::kState, so the address must be at or above it: kState + 3 is
    // element 3.
    return image.state[address - map::kState];
}

// The bytes of a stretch of settings- or state-block addresses as the copies
// hold them (for the short writes, which land in either).
std::span<uint8_t> cached_bytes(ConfigImage& image, uint16_t address, size_t count) {
    // Addresses at or above kState index the state copy and lower ones index the settings copy
    // from zero, so the stretch has to lie inside one block; the span is taken from one array
    // only.
    if (address >= map::kState) return std::span(image.state).subspan(address - map::kState, count);
    return std::span(image.settings).subspan(address, count);
}

}  // namespace

// Every setter calls this first and returns its failure unchanged; getters skip it and before a
// whole read report whatever the copies were initialised with.
HResult ImageSettings::refused_before_read() const {
    // Until a whole read the copies hold nothing the device has.
    return ctx_.synchronised() ? kOk : kEFail;
}

HResult ImageSettings::refresh_bytes(DeviceTransaction& tx, uint16_t address, size_t count) {
    // No checksum check is asked for on these partial reads; the bytes simply replace their copy.
    return refresh_region(tx, address, cached_bytes(ctx_.image(), address, count),
                          RegionCheck::None);
}

HResult ImageSettings::write_bytes(DeviceTransaction& tx, uint16_t address,
                                   std::span<const uint8_t> bytes) {
    // Only the low byte of the address goes into the short write's address field.
    HResult hr = tx.short_write(static_cast<uint8_t>(address), bytes);
    if (failed(hr)) return hr;
    // The copy as the device has it now: the controller keeps the checksum
    // of the block a short write lands in right by itself.
    ConfigImage& image = ctx_.image();
    std::copy(bytes.begin(), bytes.end(), cached_bytes(image, address, bytes.size()).begin());
    // Resealing the copy keeps its checksum matching the one the controller computes for the same
    // bytes.
    if (address >= map::kState)
        seal_block(image.state);
    else
        seal_block(image.settings);
    return kOk;
}

// --- identity ---------------------------------------------------------------

HResult ImageSettings::get_vid(int* out) {
    if (!out) return kEFail;
    *out = ctx_.image().derived.vendor_id;
    return kOk;
}

HResult ImageSettings::set_vid(int vid) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    // Both IDs are 16-bit; outside 0 to 0xFFFF nothing is sent.
    if (vid < 0 || vid > 0xFFFF) return kEFail;
    DeviceTransaction tx = ctx_.transaction();
    // High byte first, e.g. 0x1A2C goes out as {0x1A, 0x2C}.
    const uint8_t bytes[] = {static_cast<uint8_t>(vid >> 8), static_cast<uint8_t>(vid)};
    const HResult hr = write_bytes(tx, map::kVendorId, bytes);
    // The next open searches for the VID the device now has.
    if (!failed(hr)) ctx_.image().derived.vendor_id = vid;
    return hr;
}

HResult ImageSettings::get_pid(int* out) {
    if (!out) return kEFail;
    *out = ctx_.image().derived.product_id;
    return kOk;
}

// Same path as set_vid, at the product ID's address.
HResult ImageSettings::set_pid(int pid) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    if (pid < 0 || pid > 0xFFFF) return kEFail;
    DeviceTransaction tx = ctx_.transaction();
    const uint8_t bytes[] = {static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid)};
    const HResult hr = write_bytes(tx, map::kProductId, bytes);
    if (!failed(hr)) ctx_.image().derived.product_id = pid;
    return hr;
}

// --- CPI ----------------------------------------------------------------------

HResult ImageSettings::get_cpi_count(int* out) {
    if (!out) return kEFail;
    *out = ctx_.image().derived.cpi_count_minus_one + 1;
    return kOk;
}

HResult ImageSettings::set_cpi_count(int count) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    // Above 8 (as unsigned, so negative too) means 8; no levels makes no
    // sense to the controller, so 0 means one level.
    if (static_cast<unsigned>(count) > map::kCpiLevels) count = map::kCpiLevels;
    if (count == 0) count = 1;
    DeviceTransaction tx = ctx_.transaction();
    // E.g. 8 levels are written as 7.
    const uint8_t byte = static_cast<uint8_t>(count - 1);
    const HResult hr = write_bytes(tx, map::kCpiCountMinusOne, std::span(&byte, 1));
    if (!failed(hr)) ctx_.image().derived.cpi_count_minus_one = count - 1;
    return hr;
}

HResult ImageSettings::get_current_cpi_level(int* out) {
    if (!out) return kEFail;
    *out = ctx_.image().derived.current_cpi_level + 1;
    return kOk;
}

HResult ImageSettings::set_current_cpi_level(int level) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    // One-based here, unlike the zero-based level of get_cpi_step and set_cpi_step.
    if (level < 1 || level > static_cast<int>(map::kCpiLevels)) return kEFail;
    DeviceTransaction tx = ctx_.transaction();
    const uint8_t byte = static_cast<uint8_t>(level - 1);
    const HResult hr = write_bytes(tx, map::kCurrentCpiLevel, std::span(&byte, 1));
    if (!failed(hr)) ctx_.image().derived.current_cpi_level = level - 1;
    return hr;
}

HResult ImageSettings::get_cpi_step(int level, int* out) {
    if (!out || !cpi_level_valid(level)) return kEFail;
    *out = ctx_.image().derived.cpi_steps[level];
    return kOk;
}

HResult ImageSettings::set_cpi_step(int level, int step) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    // Steps are four bits; a larger value would spill into the other level
    // of the pair.
    if (!cpi_level_valid(level) || step < 0 || step > 0x0F) return kEFail;
    ConfigImage& image = ctx_.image();
    DeviceTransaction tx = ctx_.transaction();
    // Two levels share a byte: levels 0 and 1 use kCpiSteps + 0, and level 5 uses kCpiSteps + 2.
    const auto pair_address = static_cast<uint16_t>(map::kCpiSteps + level / 2);
    // The other level of the pair and the current level as the device has
    // them now: another program or the mouse's own buttons may have changed
    // either.
    HResult hr = refresh_bytes(tx, pair_address, 1);
    // The current level lies in the state block, so this read updates the state copy that
    // state_byte reads below.
    if (!failed(hr)) hr = refresh_bytes(tx, map::kCurrentCpiLevel, 1);
    if (failed(hr)) return hr;
    uint8_t pair = image.settings[pair_address];
    // Even levels use the low nibble and odd ones the high nibble. E.g. a pair byte of 0x3A with
    // level 3 set to step 5 gives (0x3A & 0x0F) | 0x50 = 0x5A.
    pair = level % 2 == 0 ? static_cast<uint8_t>((pair & 0xF0) | step)
                          : static_cast<uint8_t>((pair & 0x0F) | (step << 4));
    hr = write_bytes(tx, pair_address, std::span(&pair, 1));
    if (failed(hr)) return hr;
    image.derived.cpi_steps[level] = step;

    // Moving the current level away and back makes the mouse apply the step.
    const uint8_t current = state_byte(image, map::kCurrentCpiLevel);
    // Always a level other than current: 0 moves to 1, and 3 moves to 2.
    const uint8_t away = current == 0 ? 1 : static_cast<uint8_t>(current - 1);
    // The move's result is kept and only reported once the restore below has succeeded.
    const HResult moved = tx.send_short_write(map::kCurrentCpiLevel, std::span(&away, 1));
    // Whatever became of the move away, the level must end where it was: a
    // restore that does not come through would leave the mouse on another
    // level for good.
    hr = kEFail;
    // Up to kRestoreAttempts tries; the loop ends at the first success, and also at once on
    // kEHandle.
    for (int attempt = 0; attempt < kRestoreAttempts && failed(hr) && hr != kEHandle; ++attempt)
        hr = tx.short_write(map::kCurrentCpiLevel, std::span(&current, 1));
    // The copy records the level the restore tried to put back, whatever the restore's result.
    image.derived.current_cpi_level = current;
    // A failed restore is reported first; otherwise the result of the move away is reported.
    return failed(hr) ? hr : moved;
}

HResult ImageSettings::get_cpi_colour(int level, uint8_t* r, uint8_t* g, uint8_t* b) {
    if (!r || !g || !b || !cpi_level_valid(level)) return kEFail;
    const auto& s = ctx_.image().settings;
    // Three bytes per level, so level 2's colour starts at kCpiColours + 6.
    const size_t at = map::kCpiColours + 3 * level;
    *r = s[at], *g = s[at + 1], *b = s[at + 2];
    return kOk;
}

HResult ImageSettings::set_cpi_colour(int level, uint8_t r, uint8_t g, uint8_t b) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    if (!cpi_level_valid(level)) return kEFail;
    DeviceTransaction tx = ctx_.transaction();
    const auto at = static_cast<uint16_t>(map::kCpiColours + 3 * level);
    const uint8_t colour[] = {r, g, b};
    auto& settings = ctx_.image().settings;
    // The whole settings block is read with its checksum checked, so the block written below is
    // built on bytes the device holds now.
    HResult hr = refresh_region(tx, map::kSettings, settings, RegionCheck::Checksum);
    if (failed(hr)) return hr;
    // The colour at once, then the whole block from the device's own bytes
    // and sealed; the block's write proves both.
    hr = tx.send_short_write(static_cast<uint8_t>(at), colour);
    if (failed(hr)) return hr;
    return write_region(tx, map::kSettings, settings, RegionCheck::Checksum,
                        [&](std::span<uint8_t> block) {
                            // Settings addresses start at zero, so the colour's address is also
                            // its index into the block.
                            std::copy(std::begin(colour), std::end(colour), block.begin() + at);
                        });
}

HResult ImageSettings::get_user_colour(int index, uint8_t* r, uint8_t* g, uint8_t* b) {
    if (!r || !g || !b || index < 1) return kEFail;
    // Indices above the triple count read the last triple, e.g. 12 reads the tenth; 0 and below
    // fail.
    index = std::min(index, static_cast<int>(map::kColourTripleCount));
    const auto& s = ctx_.image().settings;
    const size_t at = map::kColourTriples + 3 * (index - 1);
    *r = s[at], *g = s[at + 1], *b = s[at + 2];
    return kOk;
}

HResult ImageSettings::set_user_colour(int index, uint8_t r, uint8_t g, uint8_t b) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    // Triples count from 1; above 10 means the tenth.
    if (index < 1) return kEFail;
    index = std::min(index, static_cast<int>(map::kColourTripleCount));
    const auto at = static_cast<uint16_t>(map::kColourTriples + 3 * (index - 1));
    const uint8_t bytes[3] = {r, g, b};
    DeviceTransaction tx = ctx_.transaction();
    HResult hr = kOk;
    // One single-byte short write per colour component, three in all, stopping at the first
    // failure.
    for (int i = 0; i < 3 && !failed(hr); ++i)
        hr = tx.send_short_write(static_cast<uint8_t>(at + i), std::span(&bytes[i], 1));
    // The copy keeps the triple as read until the next read.
    return failed(hr) ? hr : tx.prove(at, bytes);
}

HResult ImageSettings::get_product_string(char* out) {
    if (!out) return kEFail;
    const auto& text = ctx_.image().derived.product_string;
    // The whole fixed-size string is copied and a terminator put after it, so out needs room for
    // its size plus one byte.
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return kOk;
}

HResult ImageSettings::set_product_string(const char* text) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    if (!text) return kEFail;
    std::array<uint8_t, map::kProductStringSize> bytes{};
    // A longer text is cut to the field's size; a shorter one is padded with the zero bytes the
    // array starts with.
    std::memcpy(bytes.data(), text, strnlen(text, bytes.size()));
    DeviceTransaction tx = ctx_.transaction();
    HResult hr = kOk;
    // Sent three bytes at a time, with a shorter last chunk when the size is not a multiple of
    // three; a size of 16 would go out as five threes and a one.
    for (size_t at = 0; at < bytes.size() && !failed(hr); at += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - at);
        hr = tx.send_short_write(static_cast<uint8_t>(map::kProductString + at),
                                 std::span(bytes).subspan(at, count));
    }
    // One read-back over the whole field proves every chunk together.
    if (!failed(hr)) hr = tx.prove(map::kProductString, bytes);
    if (failed(hr)) return hr;
    ctx_.image().derived.product_string = bytes;
    // Both the derived string and the raw settings bytes follow the device.
    std::copy(bytes.begin(), bytes.end(), ctx_.image().settings.begin() + map::kProductString);
    return kOk;
}

// --- report rate, sensor, LEDs, key mode -------------------------------------------

HResult ImageSettings::get_report_rate(int* out) {
    if (!out) return kEFail;
    *out = ctx_.image().derived.report_rate;
    return kOk;
}

HResult ImageSettings::set_report_rate(int code) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    // Codes 0 to 3 only. Bit 4 of the rate byte holds bit 0 of the code and bit 5 holds bit 1; the
    // flag byte's bit 3 is set for any code but 0. E.g. code 2 sets bit 5 only, plus the flag.
    if (code < 0 || code > 3) return kEFail;
    ConfigImage& image = ctx_.image();
    {
        DeviceTransaction tx = ctx_.transaction();
        // Bytes 4 to 8 as the device has them: only the rate's bits change.
        HResult hr = refresh_bytes(tx, map::kReportRateByte, 5);
        if (failed(hr)) return hr;
        uint8_t rate = image.settings[map::kReportRateByte];
        uint8_t flag = image.settings[map::kReportRateFlagByte];
        rate = set_bit(rate, 4, code & 1);
        rate = set_bit(rate, 5, code & 2);
        flag = set_bit(flag, 3, code != 0);
        hr = write_bytes(tx, map::kReportRateByte, std::span(&rate, 1));
        if (!failed(hr)) hr = write_bytes(tx, map::kReportRateFlagByte, std::span(&flag, 1));
        // The mouse is never restarted onto a rate it did not take.
        if (failed(hr)) return hr;
        image.derived.report_rate = code;
        seal_block(image.settings);
    }
    // Outside the transaction: the restart waits, and lets go of the device.
    return ctx_.restart();
}

HResult ImageSettings::get_sensor_angle(int* out) {
    if (!out) return kEFail;
    *out = ctx_.image().derived.sensor_angle;
    return kOk;
}

HResult ImageSettings::set_sensor_angle(int degrees) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    ConfigImage& image = ctx_.image();
    // Only the code's two low bits reach the byte (bits 6 and 7), while the derived angle keeps
    // the degrees as passed.
    const int code = sensor_code_from_angle(degrees);
    DeviceTransaction tx = ctx_.transaction();
    HResult hr = refresh_bytes(tx, map::kSensorAngleByte, 1);
    if (failed(hr)) return hr;
    uint8_t byte = image.settings[map::kSensorAngleByte];
    byte = set_bit(byte, 6, code & 1);
    byte = set_bit(byte, 7, code & 2);
    hr = write_bytes(tx, map::kSensorAngleByte, std::span(&byte, 1));
    if (!failed(hr)) image.derived.sensor_angle = degrees;
    return hr;
}

HResult ImageSettings::get_led_effect(int* out) {
    if (!out) return kEFail;
    const int effect = ctx_.image().derived.led_effect;
    *out = ctx_.layout() == Layout::Classic ? effect - 1 : effect;
    return kOk;
}

HResult ImageSettings::set_led_effect(int effect) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    const int value = ctx_.layout() == Layout::Classic ? effect + 0x81 : effect;
    // On Classic, 0x81 is added, so effects above 0x7E do not fit a byte and fail, as do negative
    // effects on any layout.
    if (effect < 0 || !byte_value(value)) return kEFail;
    const auto byte = static_cast<uint8_t>(value);
    DeviceTransaction tx = ctx_.transaction();
    const HResult hr = write_bytes(tx, map::kLedEffectByte, std::span(&byte, 1));
    if (!failed(hr)) ctx_.image().derived.led_effect = byte & 0x0F;
    return hr;
}

HResult ImageSettings::get_led_power(int* out) {
    if (!out) return kEFail;
    *out = state_byte(ctx_.image(), map::kLedPowerByte) >> 7;
    return kOk;
}

HResult ImageSettings::set_led_power(int on) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    DeviceTransaction tx = ctx_.transaction();
    // The state block also holds the profile and the DPI level, which the
    // mouse's own buttons change: it is written from the device's bytes.
    HResult hr = update_region(tx, map::kState, ctx_.image().state, RegionCheck::Checksum,
                               [&](std::span<uint8_t> block) {
                                   uint8_t& byte = block[map::kLedPowerByte - map::kState];
                                   byte = set_bit(byte, 7, on == 0);
                               });
    if (!failed(hr))
        hr = tx.protocol().register_write(kLedPage, kLedPowerRegister, on ? 0x00 : 0x80);
    if (!failed(hr)) hr = tx.protocol().register_write(kLedApplyPage, kLedApplyRegister, kLedApplyValue);
    return hr;
}

HResult ImageSettings::get_key_mode(int* out) {
    if (!out) return kEFail;
    *out = ctx_.image().derived.key_mode;
    return kOk;
}

HResult ImageSettings::set_key_mode(int mode) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    if (mode < 0 || mode > 2) return kEFail;
    ConfigImage& image = ctx_.image();
    DeviceTransaction tx = ctx_.transaction();
    // The key-mode byte's companion nibble as the device has it now.
    HResult hr = refresh_bytes(tx, map::kKeyModeByte, 1);
    if (failed(hr)) return hr;
    // The high nibble of the current key-mode byte is kept for mode 1, e.g. companion 0xA gives a
    // mode byte of 0xA1, unless the option flag is set, which gives 0xF1. Mode 0 writes a zero
    // byte, and mode 0 and mode 2 both send four zero parameters.
    const int companion = state_byte(image, map::kKeyModeByte) >> 4;
    uint8_t params[4] = {0, 0, 0, 0};
    uint8_t mode_byte = 0;
    if (mode == 1) {
        params[0] = 0x04, params[1] = 0x0F, params[2] = 0x00, params[3] = 0x18;
        mode_byte = ctx_.option_flag() != 0 ? 0xF1 : static_cast<uint8_t>(companion * 16 + 1);
    } else if (mode == 2) {
        mode_byte = 0xF2;
    }
    // The controller takes the parameters first and the mode byte last.
    for (int i = 0; i < 4 && !failed(hr); ++i)
        hr = tx.send_short_write(static_cast<uint8_t>(map::kLedPowerByte + i), std::span(&params[i], 1));
    if (!failed(hr)) hr = tx.send_short_write(map::kKeyModeByte, std::span(&mode_byte, 1));
    // Both are read back only after all five writes have gone out, the mode byte first.
    if (!failed(hr)) hr = tx.prove(map::kKeyModeByte, std::span(&mode_byte, 1));
    if (!failed(hr)) hr = tx.prove(map::kLedPowerByte, params);
    if (failed(hr)) return hr;
    std::copy(std::begin(params), std::end(params), cached_bytes(image, map::kLedPowerByte, 4).begin());
    state_byte(image, map::kKeyModeByte) = mode_byte;
    image.derived.key_mode = mode;
    // The companion becomes the high nibble of the byte just written, e.g. 0xF for modes 1 with
    // the option flag and 2.
    image.derived.profile_companion = mode_byte >> 4;
    return kOk;
}

// --- light strip ----------------------------------------------------------------

HResult ImageSettings::get_strip_rate(int* speed, int* direction) {
    if (!speed || !direction) return kEFail;
    *speed = ctx_.image().derived.strip_speed;
    *direction = ctx_.image().derived.strip_direction;
    return kOk;
}

HResult ImageSettings::set_strip_rate(int speed, int direction) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    ConfigImage& image = ctx_.image();
    DeviceTransaction tx = ctx_.transaction();
    HResult hr = update_region(tx, map::kStripControl, image.strip_control,
                               RegionCheck::StripControl, [&](std::span<uint8_t> block) {
                                   // The speed is stored inverted, so 0 becomes 7 and 7 becomes 0.
                                   block[8] = static_cast<uint8_t>(7 - speed);
                                   // Other values keep the device's direction.
                                   if (direction == 0 || direction == 1)
                                       block[9] = set_bit(block[9], 7, direction == 1);
                               });
    if (failed(hr)) return hr;
    image.derived.strip_speed = speed;
    // The derived direction is first taken from bit 7 as written; any direction other than
    // kKeepDirection then overrides it as passed.
    image.derived.strip_direction = image.strip_control[9] >> 7;
    if (direction != kKeepDirection) image.derived.strip_direction = direction;
    // Bytes 8 and 9 of the strip control block are copied to their live registers so the strip
    // changes now.
    hr = tx.protocol().register_write(kStripPage, kStripControlRegister, image.strip_control[8]);
    if (failed(hr)) return hr;
    return tx.protocol().register_write(kStripPage, kStripEffectRegister, image.strip_control[9]);
}

HResult ImageSettings::set_strip_speed(int speed) { return set_strip_rate(speed, kKeepDirection); }

HResult ImageSettings::get_voice_control(uint8_t* value, uint8_t* bit6, uint8_t* bit7) {
    if (!value || !bit6 || !bit7) return kEFail;
    // Byte 8 of the strip control block, the one set_strip_rate writes the speed into, is split
    // into six value bits and two flags. The flags come back as 0x40 and 0x80, not as 1.
    const uint8_t byte = ctx_.image().strip_control[8];
    *value = byte & 0x3F;
    *bit6 = byte & 0x40;
    *bit7 = byte & 0x80;
    return kOk;
}

HResult ImageSettings::set_voice_control(uint8_t value, uint8_t bit6, uint8_t bit7) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    auto& block = ctx_.image().strip_control;
    DeviceTransaction tx = ctx_.transaction();
    HResult hr = update_region(tx, map::kStripControl, block, RegionCheck::StripControl,
                               [&](std::span<uint8_t> b) {
                                   // The flags replace bits 6 and 7 of value, e.g. value 0x05 with
                                   // bit6 set and bit7 clear gives 0x45.
                                   b[8] = set_bit(set_bit(value, 6, bit6 != 0), 7, bit7 != 0);
                               });
    if (failed(hr)) return hr;
    hr = tx.protocol().register_write(kStripPage, kStripControlRegister, block[8]);
    if (failed(hr)) return hr;
    return tx.protocol().register_write(kStripPage, kStripApplyRegister, 0x00);
}

HResult ImageSettings::get_strip_led(int index, uint8_t* r, uint8_t* g, uint8_t* b) {
    // Zero-based LED index with three bytes per LED, so LED 2 starts at byte 6.
    if (!r || !g || !b || index < 0 || index >= static_cast<int>(map::kStripLeds)) return kEFail;
    const auto& colours = ctx_.image().strip_colours;
    *r = colours[3 * index], *g = colours[3 * index + 1], *b = colours[3 * index + 2];
    return kOk;
}

HResult ImageSettings::set_strip_led(int index, uint8_t r, uint8_t g, uint8_t b) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    if (index < 0 || index >= static_cast<int>(map::kStripLeds)) return kEFail;
    DeviceTransaction tx = ctx_.transaction();
    HResult hr = update_region(tx, map::kStripColours, ctx_.image().strip_colours,
                               RegionCheck::None, [&](std::span<uint8_t> colours) {
                                   colours[3 * index] = r;
                                   colours[3 * index + 1] = g;
                                   colours[3 * index + 2] = b;
                               });
    if (failed(hr)) return hr;
    return tx.protocol().register_write(kStripPage, kStripApplyRegister, 0x00);
}

HResult ImageSettings::get_led_mode_data(uint8_t* out) {
    if (!out) return kEFail;
    std::copy(ctx_.image().led_mode.begin(), ctx_.image().led_mode.end(), out);
    return kOk;
}

HResult ImageSettings::set_led_mode_data(const uint8_t* in) {
    if (HResult hr = refused_before_read(); failed(hr)) return hr;
    if (!in) return kEFail;
    auto& data = ctx_.image().led_mode;
    std::array<uint8_t, map::kLedModeDataSize> next{};
    // in must point to at least kLedModeDataSize bytes.
    std::copy_n(in, next.size(), next.begin());
    DeviceTransaction tx = ctx_.transaction();
    // All eight bytes are the caller's: nothing to read first.
    HResult hr = tx.write(map::kLedModeData, next);
    if (failed(hr)) return hr;
    // The copy is replaced only after the write has succeeded.
    data = next;
    return tx.protocol().register_write(kStripPage, kStripApplyRegister, 0x00);
}

}  // namespace quoll
