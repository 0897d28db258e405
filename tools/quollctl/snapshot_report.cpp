/*
 * Renders a DeviceSnapshot, or the device's macro list, either as readable text or as JSON. Text
 * output is built from labelled lines through a fixed-width label helper. JSON output goes through
 * a JsonWriter, whose chained begin and end calls must stay balanced. The light-strip section
 * appears only for the strip layout. Profiles, DPI levels, keys, fire keys and macros are printed
 * numbered from 1.
 */
#include "snapshot_report.h"

#include <cstdio>

#include "json_writer.h"

namespace quollctl {

namespace {

// Built-in effects of the classic layout; the strip layout's effect numbers
// belong to its strip controller and are shown as numbers only.
constexpr const char* kClassicEffects[] = {
    "DPI colour breathing", "colourful", "rainbow", "flowing light", "waltz",
    "four seasons",         "off"};

// Example: classic effect 3 prints "3 (flowing light)", while strip effect 3 prints just "3".
std::string effect_text(const DeviceSnapshot& s) {
    std::string text = std::to_string(s.led_effect);
    if (s.classic() && s.led_effect >= 0 && s.led_effect < 7) {
        text += std::string(" (") + kClassicEffects[s.led_effect] + ")";
    }
    return text;
}

// Codes 0-3 map to a rate in Hz. Any other code is printed as "code N" so an unexpected value
// stays visible.
std::string report_rate_text(int code) {
    return code >= 0 && code < 4 ? std::to_string(kReportRatesHz[code]) + " Hz"
                                 : "code " + std::to_string(code);
}

// Masking to 16 bits always gives four hex digits, even for a negative value. Example: 0x1A2B
// prints as "1a2b".
std::string hex4(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04x", value & 0xFFFF);
    return buffer;
}

// Two spaces, then the label left-aligned in 14 columns, then the value. "VID:PID" is followed by
// seven spaces so the value starts in column 17.
std::string line(const char* label, const std::string& value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "  %-14s", label);
    return buffer + value + "\n";
}

// Right-aligns a number in width columns, and a wider number is printed whole. Example: padded(7,
// 2) gives " 7".
std::string padded(int value, int width) {
    std::string text = std::to_string(value);
    return std::string(text.size() < static_cast<size_t>(width) ? width - text.size() : 0, ' ') +
           text;
}

// Bytes are written as JSON numbers from 0 to 255, not as hex strings.
void json_bytes(JsonWriter& j, const uint8_t* bytes, size_t count) {
    j.begin_array();
    for (size_t i = 0; i < count; ++i) {
        j.value(static_cast<int>(bytes[i]));
    }
    j.end_array();
}

// Indexes start at 1, the same numbering that "macro delete" takes.
void json_macros(JsonWriter& j, const std::vector<DeviceMacro>& macros) {
    j.begin_array();
    for (size_t i = 0; i < macros.size(); ++i) {
        const DeviceMacro& m = macros[i];
        j.begin_object().key("index").value(static_cast<int>(i + 1));
        j.key("name").value(m.name).key("address").value(m.address);
        j.key("events");
        json_bytes(j, m.events.data(), m.events.size());
        j.end_object();
    }
    j.end_array();
}

}  // namespace

// Uppercase hex pairs separated by single spaces; {0x0a, 0xff} gives "0A FF", and a count of 0
// gives an empty string.
std::string hex_bytes(const uint8_t* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
        if (i) {
            text += ' ';
        }
        text += buffer;
    }
    return text;
}

// Six lowercase hex digits with no prefix, in the order r, g, b.
std::string colour_hex(const Rgb& c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

// Any layout value other than QUOLL_LAYOUT_STRIP is reported as classic.
const char* layout_name(int layout) {
    return layout == QUOLL_LAYOUT_STRIP ? "strip" : "classic";
}

// An empty list gives a whole sentence here. snapshot_text never passes an empty list; it prints
// "none" itself.
std::string macros_text(const std::vector<DeviceMacro>& macros) {
    if (macros.empty()) {
        return "No macros on the device\n";
    }
    std::string text;
    for (size_t i = 0; i < macros.size(); ++i) {
        const DeviceMacro& m = macros[i];
        // One line per macro: its 1-based index, its quoted name, its address as four hex digits,
        // its byte count, and its event bytes.
        text += "  " + padded(static_cast<int>(i + 1), 2) + "  \"" + m.name + "\"  address 0x" +
                hex4(m.address) + "  " + std::to_string(m.events.size()) +
                " bytes: " + hex_bytes(m.events.data(), m.events.size()) + "\n";
    }
    return text;
}

std::string macros_json(const std::vector<DeviceMacro>& macros) {
    JsonWriter j;
    json_macros(j, macros);
    return j.text() + "\n";
}

std::string snapshot_text(const DeviceSnapshot& s) {
    std::string t = "Device\n";
    t += line("layout", layout_name(s.layout));
    t += line("VID:PID", hex4(s.vid) + ":" + hex4(s.pid));
    t += line("product", "\"" + s.product + "\"");
    // key_mode counts from 0, so key_mode 0 on a three-profile device prints "1 of 3".
    t += line("profile",
              std::to_string(s.key_mode + 1) + " of " + std::to_string(s.profile_count()));
    t += line("report rate", report_rate_text(s.report_rate_code));
    t += line("sensor angle", std::to_string(s.sensor_angle) + " degrees");

    t += "DPI levels (" + std::to_string(s.dpi_count) + " in use, current " +
         std::to_string(s.dpi_current) + ")\n";
    // All kMaxDpiLevels levels are listed. dpi_current is compared with the 1-based number, and
    // levels above dpi_count are marked as not in use.
    for (int i = 0; i < kMaxDpiLevels; ++i) {
        const DpiLevel& l = s.dpi_levels[i];
        t += "  " + std::to_string(i + 1) + "  step " + padded(l.step, 2) + "  colour " +
             colour_hex(l.colour) + (i + 1 == s.dpi_current ? "  current" : "") +
             (i + 1 > s.dpi_count ? "  not in use" : "") + "\n";
    }

    t += "Lighting\n";
    t += line("effect", effect_text(s));
    t += line("speed", std::to_string(s.led_speed));
    t += line("direction", std::to_string(s.led_direction));
    t += line("LEDs", s.leds_off ? "off" : "on");

    if (!s.classic()) {
        t += "Light strip\n";
        char control[64];
        std::snprintf(control, sizeof control, "value %d, bit 6 %s, bit 7 %s",
                      s.strip_control_value, s.strip_control_bit6 ? "set" : "clear",
                      s.strip_control_bit7 ? "set" : "clear");
        t += line("control", control);
        t += line("mode data", hex_bytes(s.led_mode_data.data(), s.led_mode_data.size()));
        // The 32 strip colours are printed as four rows of eight. Only the first row carries a
        // label, and the empty label keeps the other rows aligned. The i % 8 test keeps a space
        // off the start of each row.
        for (int row = 0; row < 4; ++row) {
            std::string colours;
            for (int i = row * 8; i < row * 8 + 8; ++i) {
                colours += (i % 8 ? " " : "") + colour_hex(s.strip_colours[i]);
            }
            t += line(row == 0 ? "colours" : "", colours);
        }
    }

    // The key context is computed once and reused for every key in every table.
    const KeyMeaningContext context = s.key_meaning_context();
    for (size_t table = 0; table < s.key_tables.size(); ++table) {
        t += "Key table " + std::to_string(table + 1) + "\n";
        for (int key = 0; key < kKeysPerTable; ++key) {
            const auto& b = s.key_tables[table][key];
            t += "  " + padded(key + 1, 2) + "  " + hex_bytes(b.data(), 4) + "  " +
                 describe_key_action(b, context) + "\n";
        }
    }

    t += "Fire keys\n";
    for (int i = 0; i < 3; ++i) {
        t += "  " + std::to_string(i + 1) + "  count " + std::to_string(s.fire_keys[i].count) +
             "  time " + std::to_string(s.fire_keys[i].time) + "\n";
    }
    t += "Fire macros\n";
    for (size_t i = 0; i < s.fire_macros.size(); ++i) {
        const FireMacroEntry& e = s.fire_macros[i];
        t += "  " + padded(static_cast<int>(i + 1), 2) + "  p1 " + padded(e.p1, 3) + "  p2 " +
             padded(e.p2, 3) + "  colour " + colour_hex(e.colour) + "  " +
             hex_bytes(e.record.data(), e.record.size()) + "\n";
    }
    // Prints "  none" for an empty list, rather than macros_text's own sentence.
    t += "Macros\n" + (s.macros.empty() ? std::string("  none\n") : macros_text(s.macros));
    return t;
}

std::string snapshot_json(const DeviceSnapshot& s) {
    JsonWriter j;
    j.begin_object();
    j.key("layout").value(layout_name(s.layout));
    // VID and PID are JSON numbers here, not the hex strings of the text output.
    j.key("vid").value(s.vid).key("pid").value(s.pid);
    j.key("product").value(s.product);
    // "profile" is 1-based, like the text output, and "profiles" is the layout's profile count.
    j.key("profile").value(s.key_mode + 1).key("profiles").value(s.profile_count());
    j.key("dpi").begin_object();
    j.key("count").value(s.dpi_count).key("current").value(s.dpi_current);
    j.key("levels").begin_array();
    // Every level is written. Whether a level is in use is left to "count"; there is no per-level
    // flag.
    for (const DpiLevel& l : s.dpi_levels) {
        j.begin_object()
            .key("step")
            .value(l.step)
            .key("colour")
            .value(colour_hex(l.colour))
            .end_object();
    }
    j.end_array().end_object();
    j.key("report_rate").begin_object().key("code").value(s.report_rate_code);
    // "code" is always written, but "hz" appears only for codes 0-3.
    if (s.report_rate_code >= 0 && s.report_rate_code < 4) {
        j.key("hz").value(kReportRatesHz[s.report_rate_code]);
    }
    j.end_object();
    j.key("sensor_angle").value(s.sensor_angle);
    j.key("lighting").begin_object();
    j.key("effect").value(s.led_effect).key("speed").value(s.led_speed);
    // leds_on is the inverse of the snapshot's leds_off flag.
    j.key("direction").value(s.led_direction).key("leds_on").value(!s.leds_off);
    j.end_object();
    // The whole "strip" object is omitted for the classic layout.
    if (!s.classic()) {
        j.key("strip").begin_object();
        j.key("control").begin_object();
        // The cast makes the writer emit the value as a number.
        j.key("value").value(static_cast<int>(s.strip_control_value));
        j.key("bit6").value(s.strip_control_bit6 != 0).key("bit7").value(s.strip_control_bit7 != 0);
        j.end_object();
        j.key("mode_data");
        json_bytes(j, s.led_mode_data.data(), s.led_mode_data.size());
        j.key("colours").begin_array();
        for (const Rgb& c : s.strip_colours) {
            j.value(colour_hex(c));
        }
        j.end_array().end_object();
    }
    const KeyMeaningContext context = s.key_meaning_context();
    j.key("key_tables").begin_array();
    for (const auto& table : s.key_tables) {
        j.begin_array();
        for (const auto& b : table) {
            j.begin_object().key("bytes");
            json_bytes(j, b.data(), 4);
            j.key("meaning").value(describe_key_action(b, context)).end_object();
        }
        j.end_array();
    }
    j.end_array();
    j.key("fire_keys").begin_array();
    for (const FireKeyEntry& f : s.fire_keys) {
        j.begin_object().key("count").value(f.count).key("time").value(f.time).end_object();
    }
    j.end_array();
    j.key("fire_macros").begin_array();
    for (const FireMacroEntry& e : s.fire_macros) {
        j.begin_object().key("p1").value(e.p1).key("p2").value(e.p2);
        j.key("colour").value(colour_hex(e.colour)).key("record");
        json_bytes(j, e.record.data(), e.record.size());
        j.end_object();
    }
    j.end_array();
    j.key("macros");
    json_macros(j, s.macros);
    j.end_object();
    // A trailing newline is added so the printed JSON ends its line.
    return j.text() + "\n";
}

}  // namespace quollctl
