#pragma once

#include <cstdint>

#include "context/device_context.h"

namespace quoll {

// Whole-image, patch and base-macro transfers between the controller and
// caller-owned buffers.
class Transfers {
public:
    explicit Transfers(DeviceContext& context) : ctx_(context) {}

    // Reads the whole image into out (2048 bytes). Fails when the read did
    // or could not be proven; out is then left untouched, so a caller never
    // saves stale or lost bytes.
    HResult save_configuration(uint8_t* out);
    // The whole image as the device holds it now, proven.
    HResult read_whole(MemoryImage& image);
    // Writes a whole image (checked first unless skip_check), proves it and
    // only then restarts.
    HResult write_configuration(const uint8_t* in, bool skip_check);
    // Writes a patch header and its code, then restarts. Any failed step is
    // reported; nothing after it is sent.
    HResult import_patch(const uint8_t* in);
    HResult import_base_macro(const uint8_t* in);
    HResult export_base_macro(uint8_t* out);

private:
    DeviceContext& ctx_;
};

// The patch checksum covers the first three code bytes; a shorter patch
// counts its missing bytes as 0.
uint16_t patch_checksum(const uint8_t* code, uint16_t length);

}  // namespace quoll
