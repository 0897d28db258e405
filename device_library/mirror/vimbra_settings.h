#pragma once

#include <cstdint>

#include "context/device_context.h"

namespace quoll {

// What a Vimbra controller keeps beyond the Quoll settings, all in the
// extension block: the combo keys, the increased random time and the speed
// and second value of the colour-cycle ("RGB") lighting. Setters write the
// whole block at once, from the device's own bytes with only their change,
// sealed and proven.
class VimbraSettings {
public:
    explicit VimbraSettings(DeviceContext& context) : ctx_(context) {}

    // slot 1-4.
    HResult get_combo_key(int slot, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3);
    HResult set_combo_key(int slot, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
    // Milliseconds, 0-65535.
    HResult get_random_time(int* out);
    HResult set_random_time(int milliseconds);
    // mode_flag 0: the colour-cycle lighting's own pair; otherwise the
    // breathing speed and brightness every other lighting mode shares.
    HResult get_lighting_rate(int* speed, int* second, int mode_flag);
    HResult set_lighting_rate(int speed, int second, int mode_flag);
    // The whole configuration memory, read afresh; at most `length` bytes.
    HResult get_device_data(uint8_t* out, int length);

private:
    template <typename Change>
    HResult update_extension_block(Change&& change);

    DeviceContext& ctx_;
};

}  // namespace quoll
