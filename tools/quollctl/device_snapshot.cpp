/*
 * Collects the device's configuration into a DeviceSnapshot through the library getters after a
 * read, and converts macro names between 16-byte UTF-16 big-endian headers and UTF-8.
 * take_snapshot fills the shared fields first, then the strip-only fields on non-classic layouts,
 * then key tables per profile, fire keys and fire macros, and last the macros. Only the fire-macro
 * and macro getters' results are checked; each ends its loop at the first failure, and the macro
 * loop is also capped.
 */
#include "device_snapshot.h"

#include <algorithm>

#include "json_reader.h"

namespace quollctl {

namespace {

constexpr int kMacroAreaMax = QUOLL_MACRO_HEADER_SIZE + QUOLL_MACRO_DATA_SIZE;
// More than the largest macro area can hold (each macro takes at least 17
// bytes); a library that never fails the getter cannot loop us forever.
constexpr int kMaxMacros = kMacroAreaMax / 17 + 1;

// Product strings are 16 raw bytes; keep printable ASCII so that text and
// JSON output stay valid whatever the device holds.
std::string printable(const char* bytes, size_t max) {
    std::string text;
    // Reading stops at a NUL or after `max` bytes, and each non-printable byte becomes '?', so
    // "Ab\x01" gives "Ab?".
    for (size_t i = 0; i < max && bytes[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return text;
}

}  // namespace

// Reads up to 8 two-byte units, high byte first, and stops at the first zero unit; bytes 0x00,
// 0x41 give "A".
std::string macro_header_name(const uint8_t* header) {
    std::string name;
    for (int i = 0; i < 16; i += 2) {
        const unsigned code = static_cast<unsigned>(header[i] << 8 | header[i + 1]);
        if (code == 0) {
            break;
        }
        // Control characters and lone surrogates would break the output.
        append_utf8(name, (code < 0x20 || (code >= 0xD800 && code < 0xE000)) ? '?' : code);
    }
    return name;
}

bool make_macro_header(const std::string& name, std::array<uint8_t, 16>& header) {
    // Zero-filling first gives a shorter name a zero unit after it, which is where
    // macro_header_name stops. An 8-character name fills all 16 bytes with no terminator.
    header.fill(0);
    size_t out = 0;
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        unsigned code = 0;
        size_t length = 0;
        // The lead byte gives the sequence length and its payload bits. For example, "é" is C3 A9,
        // so code = 0x03 << 6 | 0x29 = 0xE9, stored as 00 E9.
        if (c < 0x80) {
            code = c, length = 1;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1Fu, length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0Fu, length = 3;
        } else {
            return false;  // outside the BMP, or not UTF-8
        }
        // A sequence cut off by the end of the name is refused.
        if (i + length > name.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto cc = static_cast<unsigned char>(name[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (cc & 0x3Fu);
        }
        // A zero code would end the name early, so it is refused. A ninth character is refused
        // because out is 16 and 16 + 2 > 16.
        if (code == 0 || out + 2 > header.size()) {
            return false;
        }
        header[out++] = static_cast<uint8_t>(code >> 8);
        header[out++] = static_cast<uint8_t>(code & 0xFF);
        i += length;
    }
    return true;
}

// Pairs each macro's address with its name, and copies the fire-key count of each of the three
// fire-key entries.
KeyMeaningContext DeviceSnapshot::key_meaning_context() const {
    KeyMeaningContext context;
    for (const DeviceMacro& m : macros) {
        context.macros.push_back({m.address, m.name});
    }
    for (int i = 0; i < 3; ++i) {
        context.fire_key_counts[i] = fire_keys[i].count;
    }
    return context;
}

std::vector<DeviceMacro> read_device_macros(const QuollLibrary& lib) {
    return read_device_macros(MacroGetter(lib.GetMacroData));
}

std::vector<DeviceMacro> read_device_macros(const MacroGetter& get_macro) {
    std::vector<DeviceMacro> macros;
    // Macros are read by index from 0 until the getter returns nonzero; the cap ends the loop
    // otherwise.
    for (int i = 0; i < kMaxMacros; ++i) {
        DeviceMacro macro;
        // As large as the library says a macro can be.
        uint8_t data[QUOLL_MACRO_DATA_SIZE] = {};
        int address = 0, length = 0;
        if (get_macro(i, macro.header.data(), data, &address, &length) != 0) {
            break;
        }
        macro.name = macro_header_name(macro.header.data());
        macro.address = address;
        // Clamping makes a negative length give no events and keeps an over-large one within the
        // buffer.
        macro.events.assign(data, data + std::clamp(length, 0, QUOLL_MACRO_DATA_SIZE));
        macros.push_back(std::move(macro));
    }
    return macros;
}

DeviceSnapshot take_snapshot(const QuollLibrary& lib, int layout) {
    DeviceSnapshot s;
    s.layout = layout;
    lib.GetVid(&s.vid);
    lib.GetPid(&s.pid);
    // One byte more than the 16 read keeps a string without a NUL terminated; printable reads at
    // most 16.
    char product[17] = {};
    lib.GetProductString(product);
    s.product = printable(product, 16);
    lib.GetKeyMode(&s.key_mode);

    lib.GetNumberCpi(&s.dpi_count);
    lib.GetCurrentCpiGear(&s.dpi_current);
    // All 8 levels are read whatever dpi_count says.
    for (int level = 0; level < kMaxDpiLevels; ++level) {
        DpiLevel& l = s.dpi_levels[level];
        lib.GetCpiValue(level, &l.step);
        lib.GetCpiColor(level, &l.colour.r, &l.colour.g, &l.colour.b);
    }
    lib.GetReportRate(&s.report_rate_code);
    lib.GetSensorRotation(&s.sensor_angle);

    lib.GetLedBreathMode(&s.led_effect);
    lib.GetLedBreathRate(&s.led_speed, &s.led_direction);
    int off = 0;
    lib.GetLedPower(&off);
    // Any nonzero power value means the LEDs are off.
    s.leds_off = off != 0;

    if (!s.classic()) {
        for (int i = 0; i < 32; ++i) {
            lib.GetUartLedData(i, &s.strip_colours[i].r, &s.strip_colours[i].g,
                               &s.strip_colours[i].b);
        }
        lib.GetLedModeData(s.led_mode_data.data());
        lib.GetUartLedVoiceControl(&s.strip_control_value, &s.strip_control_bit6,
                                   &s.strip_control_bit7);
    }

    // Tables and keys are 1-based for GetMacroKey and stored 0-based; this gives 3 tables on
    // classic and 2 otherwise.
    for (int table = 1; table <= s.profile_count(); ++table) {
        std::array<std::array<uint8_t, 4>, 12> slots{};
        for (int key = 1; key <= kKeysPerTable; ++key) {
            auto& b = slots[key - 1];
            lib.GetMacroKey(table, key, &b[0], &b[1], &b[2], &b[3]);
        }
        s.key_tables.push_back(slots);
    }

    for (int t = 0; t < 3; ++t) {
        lib.GetFireKeyData(t, &s.fire_keys[t].count, &s.fire_keys[t].time);
    }
    // Classic reads up to 10 records and strip up to 7. A failing index ends the loop, so
    // fire_macros can be shorter.
    const int fire_macro_count = s.classic() ? 10 : 7;
    for (int i = 0; i < fire_macro_count; ++i) {
        FireMacroEntry e;
        int c0 = 0, c1 = 0, c2 = 0;
        if (lib.GetFireMacroData(i, e.record.data(), &e.p1, &e.p2, &c0, &c1, &c2) != 0) {
            break;
        }
        // Each colour component keeps only its low 8 bits.
        e.colour = {static_cast<uint8_t>(c0), static_cast<uint8_t>(c1), static_cast<uint8_t>(c2)};
        s.fire_macros.push_back(e);
    }
    s.macros = read_device_macros(lib);
    return s;
}

}  // namespace quollctl
