#pragma once

#include <array>
#include <cstdint>

#include "default_image.h"
#include "sim_family.h"

namespace quoll::sim {

// What a Vimbra controller keeps in its extension block, as readable fields.
struct VimbraExtensionSettings {
    // Slots 1-4; the program sets slots 2 and 4, one switch setting a byte.
    std::array<std::array<uint8_t, 4>, 4> combo_keys{};
    uint16_t random_time = 0;  // milliseconds
    // The colour-cycle ("RGB") lighting keeps its own speed and second value.
    uint8_t colour_cycle_speed = 0;
    uint8_t colour_cycle_second = 0;
};

// The factory extension settings of variant 1..3 (other values read as 1).
VimbraExtensionSettings vimbra_extension_defaults(int variant);
// Writes the block with its checksum.
void write_vimbra_extension(ConfigMemory& memory, const VimbraExtensionSettings& settings);
VimbraExtensionSettings read_vimbra_extension(const ConfigMemory& memory);

// The factory settings of a family's variant 1..3.
DefaultImageSettings family_image_settings(SimFamily family, Layout layout, int variant);
// A family's default image carrying these IDs. Quoll takes the layout given;
// Tarsel and Vimbra have their own.
ConfigMemory family_default_image(SimFamily family, Layout layout, int variant,
                                  uint16_t vendor_id = kDefaultVendorId,
                                  uint16_t product_id = kDefaultProductId);

}  // namespace quoll::sim
