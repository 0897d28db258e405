/*
 * Turns a Corvix family's factory settings into a raw memory image. corvix_defaults fills a
 * CorvixDefaults with the shared values and then lays variant 2 or 3 over them; build_corvix_image
 * zero-fills memory of the layout's size, writes each field through the layout's field places and
 * then the fixed CPI, key-table and fire-entry areas, and seals the checked blocks last.
 * default_corvix_image chains the two.
 */
#include "corvix_default_image.h"

#include "default_image.h"
#include "image/block_checksum.h"

namespace quoll::sim {

namespace {

using Key = CorvixDefaults::Key;
using corvix::Field;
using corvix::field_place;
namespace map = corvix::map;

// Key assignments: type 0x01 is a mouse button (0x01 left, 0x02 right,
// 0x04 middle, 0x08 and 0x10 the side buttons); type 0x07 a device function
// (0x01 DPI up, 0x02 DPI down, 0x03 DPI cycle, 0x04 fire key, 0x05 profile).
constexpr Key kLeft{0x01, 0x01, 0}, kRight{0x01, 0x02, 0}, kMiddle{0x01, 0x04, 0};
constexpr Key kBack{0x01, 0x08, 0}, kForward{0x01, 0x10, 0};
constexpr Key kDpiUp{0x07, 0x01, 0}, kDpiDown{0x07, 0x02, 0}, kDpiCycle{0x07, 0x03, 0};
constexpr Key kFire{0x07, 0x04, 0}, kProfile{0x07, 0x05, 0};

// Stores the low byte at the field's address and, only for two-byte fields, the high byte after
// it, so 1600 (0x0640) becomes 0x40, 0x06; one-byte fields keep just the low eight bits.
void put(std::vector<uint8_t>& m, Field field, int value) {
    const corvix::FieldPlace where = field_place(field);
    m[where.address] = static_cast<uint8_t>(value & 0xFF);
    if (where.width == 2) m[where.address + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

CorvixDefaults corvix_defaults(const corvix::FamilyLayout& layout, int variant) {
    CorvixDefaults d;
    d.cpi_values = {400, 800, 1200, 1600, 2400, 3200, 4800};
    d.cpi_colours = {{{255, 0, 0},
                      {0, 255, 0},
                      {0, 0, 255},
                      {255, 255, 0},
                      {0, 255, 255},
                      {255, 0, 255},
                      {255, 255, 255}}};
    d.current_cpi = 1;
    d.keys[0] = {kLeft, kRight, kMiddle, kBack, kForward, kDpiUp, kDpiDown, kFire, kProfile};
    // The second table swaps the side buttons and cycles DPI on one button.
    d.keys[1] = {kLeft, kRight, kMiddle, kForward, kBack, kDpiCycle, kDpiDown, kFire, kProfile};
    // Entry e gets gun count 30 + 5e, dy 2 + e, shoot time 90 + 5e and the CPI colour at e mod 7,
    // with dx left 0; entry 8 is 70, 10, 130 in green.
    for (size_t e = 0; e < d.fire.size(); ++e) {
        const auto n = static_cast<int>(e);
        const auto& colour = d.cpi_colours[e % d.cpi_colours.size()];
        d.fire[e] = {static_cast<uint8_t>(30 + 5 * n), 0, static_cast<int8_t>(2 + n),
                     static_cast<uint16_t>(90 + 5 * n), colour.red, colour.green, colour.blue};
    }
    // The driver layout's family gets all four switches off, since {} value-initialises the bools
    // to false; every other family keeps on, on, on, off.
    if (layout.family_code == corvix::kCorvixDriverLayout.family_code) d.led_switches = {};
    // Variants other than 2 and 3 keep the base settings; current_cpi indexes cpi_values, so the
    // base starts at 800, variant 2 at 200 and variant 3 at 3200.
    switch (variant) {
        case 2:
            // Quiet: lighting off, slower DPI set, single shot fire key.
            d.led_on = false;
            d.led_mode = 6;
            d.cpi_values = {200, 400, 600, 800, 1000, 1200, 1600};
            d.current_cpi = 0;
            d.fire_count = 1;
            d.fire_time = 100;
            break;
        case 3:
            // Fast: rainbow lighting, high DPI, rapid fire.
            d.led_mode = 2;
            d.led_step = 4;
            d.cpi_values = {800, 1600, 2400, 3200, 4800, 6400, 8000};
            d.current_cpi = 3;
            d.fire_count = 5;
            d.fire_time = 20;
            break;
        default:
            break;
    }
    return d;
}

std::vector<uint8_t> build_corvix_image(const corvix::FamilyLayout& layout,
                                        const CorvixDefaults& d) {
    std::vector<uint8_t> m(layout.memory_size, 0);
    put(m, Field::VendorId, d.vendor_id);
    put(m, Field::ProductId, d.product_id);
    put(m, Field::KeyMode, d.key_mode);
    put(m, Field::KeyCount, d.key_count);
    put(m, Field::CpiStep, d.cpi_step);
    put(m, Field::CurrentCpi, d.current_cpi);
    put(m, Field::LedOnOff, d.led_on ? 1 : 0);
    put(m, Field::McuLedCurrentMode, d.led_mode);
    put(m, Field::McuLedCurrentStep, d.led_step);
    put(m, Field::LedType, d.led_type);
    put(m, Field::McuLedControl, d.led_control);
    put(m, Field::McuLedCount, d.led_count);
    put(m, Field::RbCurrentMode, d.rainbow_mode);
    put(m, Field::McuLedSource, d.led_source);
    put(m, Field::SensorOri, d.sensor_orientation);
    put(m, Field::B4CpiOnOff, d.led_switches[0]);
    put(m, Field::LcpiOnOff, d.led_switches[1]);
    put(m, Field::FireFnOnOff, d.led_switches[2]);
    put(m, Field::SaveKeyModeOnOff, d.led_switches[3]);
    put(m, Field::MiddleKeyPressType, d.middle_press_type);
    put(m, Field::CpiKeyPressType, d.cpi_press_type);
    put(m, Field::GunKeyPressType, d.gun_press_type);
    put(m, Field::FireCount, d.fire_count);
    put(m, Field::FireTime, d.fire_time);
    // Each level's CPI is two bytes, low byte first, at kCpiValues + 2 × level, and its colour
    // three bytes at kCpiColours + 3 × level.
    for (int level = 0; level < map::kCpiLevels; ++level) {
        const size_t value_at = map::kCpiValues + 2 * static_cast<size_t>(level);
        m[value_at] = static_cast<uint8_t>(d.cpi_values[level] & 0xFF);
        m[value_at + 1] = static_cast<uint8_t>(d.cpi_values[level] >> 8);
        const size_t colour_at = map::kCpiColours + 3 * static_cast<size_t>(level);
        m[colour_at] = d.cpi_colours[level].red;
        m[colour_at + 1] = d.cpi_colours[level].green;
        m[colour_at + 2] = d.cpi_colours[level].blue;
    }
    // Table t, key k starts at kKeyTables + (t × kKeysPerTable + k) × kKeyEntrySize, so both
    // tables follow one another; only three bytes of each entry are written.
    for (size_t table = 0; table < d.keys.size(); ++table)
        for (size_t key = 0; key < d.keys[table].size(); ++key) {
            const size_t at = map::kKeyTables +
                              (table * map::kKeysPerTable + key) * map::kKeyEntrySize;
            m[at] = d.keys[table][key].type;
            m[at + 1] = d.keys[table][key].p1;
            m[at + 2] = d.keys[table][key].p2;
        }
    // Writes no more entries than both the layout keeps and d.fire holds: fire_entries 0 gets
    // none, and more than ten gets ten.
    for (int e = 0; e < layout.fire_entries && e < static_cast<int>(d.fire.size()); ++e) {
        const CorvixDefaults::FireEntry& f = d.fire[static_cast<size_t>(e)];
        const size_t at = map::kFireEntries + static_cast<size_t>(e) * map::kFireEntrySize;
        m[at + map::kFireEntryColour] = f.red;
        m[at + map::kFireEntryColour + 1] = f.green;
        m[at + map::kFireEntryColour + 2] = f.blue;
        m[at + map::kFireEntryYAxis] = static_cast<uint8_t>(f.dy);
        // The byte above a negative dy sign-extends it to 16 bits, so -3 becomes 0xFD, 0xFF.
        m[at + map::kFireEntryYAxis + 1] = f.dy < 0 ? 0xFF : 0x00;
        const auto record = fire_record({0, 0, f.gun_count, f.dx, f.dy, f.shoot_time});
        std::copy(record.begin(), record.end(), m.begin() + static_cast<std::ptrdiff_t>(at + map::kFireEntryBuffer));
    }
    // Sealing follows every write so each block's check covers its final bytes.
    for (const corvix::CheckedBlock& block : map::kCheckedBlocks)
        seal_block(std::span(m).subspan(block.address, block.size));
    return m;
}

std::vector<uint8_t> default_corvix_image(const corvix::FamilyLayout& layout, int variant) {
    return build_corvix_image(layout, corvix_defaults(layout, variant));
}

}  // namespace quoll::sim
