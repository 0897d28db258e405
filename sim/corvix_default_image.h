#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "corvix/family_layout.h"

#include "halvaneit_families.h"

namespace quoll::sim {

// A Corvix mouse's factory settings, as a person would read them.
struct CorvixDefaults {
    struct Colour {
        uint8_t red, green, blue;
    };
    struct Key {
        uint8_t type, p1, p2;
    };

    uint16_t vendor_id = halvaneit::family::Corvix.vendorId;
    uint16_t product_id = halvaneit::family::Corvix.productId;
    int key_mode = 0;
    int key_count = 9;
    int cpi_step = 1;
    std::array<int, 7> cpi_values{};
    std::array<Colour, 7> cpi_colours{};
    int current_cpi = 0;
    bool led_on = true;
    int led_mode = 0;
    int led_step = 2;
    int led_type = 0;
    int led_control = 1;
    int led_count = 1;
    int rainbow_mode = 0;
    int led_source = 0;
    int sensor_orientation = 0;
    // B4CPI, LCPI, FireFn, SaveKeyMode.
    std::array<bool, 4> led_switches{true, true, true, false};
    int middle_press_type = 0;
    int cpi_press_type = 0;
    int gun_press_type = 0;
    int fire_count = 3;
    int fire_time = 50;
    std::array<std::array<Key, 9>, 2> keys{};
    // The fire entries of a controller that keeps them: a weapon preset each,
    // the same events as the Quoll mice's fire macros, with its colour.
    struct FireEntry {
        uint8_t gun_count = 0;
        int8_t dx = 0, dy = 0;
        uint16_t shoot_time = 0;
        uint8_t red = 0, green = 0, blue = 0;
    };
    std::array<FireEntry, 10> fire{};
};

// Configuration 1, 2 or 3 of the family (other numbers: 1).
CorvixDefaults corvix_defaults(const corvix::FamilyLayout& layout, int variant);
// The whole memory image of these settings, every checked block sealed.
std::vector<uint8_t> build_corvix_image(const corvix::FamilyLayout& layout,
                                        const CorvixDefaults& defaults);
std::vector<uint8_t> default_corvix_image(const corvix::FamilyLayout& layout, int variant);

}  // namespace quoll::sim
