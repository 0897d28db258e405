#pragma once

#include <cstdint>
#include <span>

#include "context/device_context.h"

namespace quoll {

// How often a write that puts a setting back (after a temporary change that
// makes the mouse apply another) is tried before the setter gives up.
constexpr int kRestoreAttempts = 5;

// Getters and setters of the settings block, the state block and the
// light-strip regions. Setters send the change at once, in one transaction:
// every byte they write beside the change is read fresh from the device (the
// copies may be out of date: another program, the mouse's own buttons), and
// everything written is read back. Setters need a whole read first; getters
// copy the library's copies.
class ImageSettings {
public:
    explicit ImageSettings(DeviceContext& context) : ctx_(context) {}

    HResult get_vid(int* out);
    HResult set_vid(int vid);
    HResult get_pid(int* out);
    HResult set_pid(int pid);

    HResult get_cpi_count(int* out);
    HResult set_cpi_count(int count);
    HResult get_current_cpi_level(int* out);
    HResult set_current_cpi_level(int level);
    HResult get_cpi_step(int level, int* out);
    HResult set_cpi_step(int level, int step);
    HResult get_cpi_colour(int level, uint8_t* r, uint8_t* g, uint8_t* b);
    HResult set_cpi_colour(int level, uint8_t r, uint8_t g, uint8_t b);
    HResult get_user_colour(int index, uint8_t* r, uint8_t* g, uint8_t* b);
    HResult set_user_colour(int index, uint8_t r, uint8_t g, uint8_t b);
    HResult get_product_string(char* out);
    HResult set_product_string(const char* text);

    HResult get_report_rate(int* out);
    HResult set_report_rate(int code);
    HResult get_sensor_angle(int* out);
    HResult set_sensor_angle(int degrees);
    HResult get_led_effect(int* out);
    HResult set_led_effect(int effect);
    HResult get_led_power(int* out);
    HResult set_led_power(int on);
    HResult get_key_mode(int* out);
    HResult set_key_mode(int mode);

    HResult get_strip_rate(int* speed, int* direction);
    HResult set_strip_rate(int speed, int direction);
    // The speed alone; the direction stays as the device has it.
    HResult set_strip_speed(int speed);
    HResult get_voice_control(uint8_t* value, uint8_t* bit6, uint8_t* bit7);
    HResult set_voice_control(uint8_t value, uint8_t bit6, uint8_t bit7);
    HResult get_strip_led(int index, uint8_t* r, uint8_t* g, uint8_t* b);
    HResult set_strip_led(int index, uint8_t r, uint8_t g, uint8_t b);
    HResult get_led_mode_data(uint8_t* out);
    HResult set_led_mode_data(const uint8_t* in);

private:
    HResult refused_before_read() const;
    // Bytes of the settings or state block read fresh into their copy.
    HResult refresh_bytes(DeviceTransaction& tx, uint16_t address, size_t count);
    // A proven short write of bytes of the settings or state block; their
    // copy follows on success.
    HResult write_bytes(DeviceTransaction& tx, uint16_t address, std::span<const uint8_t> bytes);

    DeviceContext& ctx_;
};

}  // namespace quoll
