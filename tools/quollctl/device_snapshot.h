#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "key_meaning.h"
#include "quoll_library.h"

namespace quollctl {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct DpiLevel {
    int step = 0;
    Rgb colour;
};

struct FireKeyEntry {
    int count = 0;
    int time = 0;
};

struct FireMacroEntry {
    std::array<uint8_t, 24> record{};
    int p1 = 0, p2 = 0;
    Rgb colour;
};

struct DeviceMacro {
    std::array<uint8_t, QUOLL_MACRO_HEADER_SIZE> header{};
    std::string name;  // from the header, UTF-16 big-endian
    int address = 0;
    std::vector<uint8_t> events;
};

// Everything `show` prints, taken from the library's getters after a
// successful read. Values keep the library's own numbering; the printers
// turn them into what a person reads.
struct DeviceSnapshot {
    int layout = QUOLL_LAYOUT_CLASSIC;
    int vid = 0, pid = 0;
    std::string product;
    int key_mode = 0;  // the active profile, 0-based
    int dpi_count = 0;
    int dpi_current = 0;  // 1-based
    std::array<DpiLevel, 8> dpi_levels{};
    int report_rate_code = 0;
    int sensor_angle = 0;
    int led_effect = 0;
    int led_speed = 0;
    int led_direction = 0;
    bool leds_off = false;

    // Light strip: only meaningful on the strip layout.
    std::array<Rgb, 32> strip_colours{};
    std::array<uint8_t, 8> led_mode_data{};
    uint8_t strip_control_value = 0, strip_control_bit6 = 0, strip_control_bit7 = 0;

    std::vector<std::array<std::array<uint8_t, 4>, 12>> key_tables;
    std::array<FireKeyEntry, 3> fire_keys{};
    std::vector<FireMacroEntry> fire_macros;
    std::vector<DeviceMacro> macros;

    bool classic() const { return layout == QUOLL_LAYOUT_CLASSIC; }
    int profile_count() const { return classic() ? 3 : 2; }
    KeyMeaningContext key_meaning_context() const;
};

constexpr int kKeysPerTable = 12;
constexpr int kMaxDpiLevels = 8;
constexpr int kReportRatesHz[] = {125, 250, 500, 1000};

// Reads every value through the getters of a library that has just read the
// device. A getter that fails leaves its field at zero, as the desktop page
// does.
DeviceSnapshot take_snapshot(const QuollLibrary& lib, int layout);

// The device's macros only (what `macro list` needs).
std::vector<DeviceMacro> read_device_macros(const QuollLibrary& lib);
// The same through any library with the Quoll macro getter's shape.
using MacroGetter = std::function<int(int index, uint8_t* header, uint8_t* data, int* address,
                                      int* length)>;
std::vector<DeviceMacro> read_device_macros(const MacroGetter& get_macro);

// A 16-byte header holding a UTF-16 big-endian name, as UTF-8 text.
std::string macro_header_name(const uint8_t* header);
// A name as a 16-byte UTF-16 big-endian header; false when it does not fit
// (at most 8 characters, all in the Basic Multilingual Plane).
bool make_macro_header(const std::string& name, std::array<uint8_t, 16>& header);

}  // namespace quollctl
