/*
 * Turns a DeviceSettings into a `show` report, either as aligned text or as JSON, both numbering
 * items from 1. Each optional section appears only when its vector is non-empty or its optional is
 * set, so families with different capabilities share one formatter. A key entry is read by its
 * width: one byte is a key code, four bytes are an action decoded with key_context, and any other
 * width prints as hex only.
 */
#include "settings_report.h"

#include <cstdio>

#include "device_session.h"
#include "json_writer.h"
#include "key_meaning.h"
#include "snapshot_report.h"

namespace vortelinctl {

namespace {

// Hex first, then a meaning if the width is known: for example a one-byte key gets its key code
// name after two spaces.
std::string key_text(const std::vector<uint8_t>& bytes, const quollctl::KeyMeaningContext& context) {
    std::string text = quollctl::hex_bytes(bytes.data(), bytes.size());
    if (bytes.size() == 1) return text + "  " + key_code_text(bytes[0]);
    if (bytes.size() == 4) {
        std::array<uint8_t, 4> a{bytes[0], bytes[1], bytes[2], bytes[3]};
        text += "  " + quollctl::describe_key_action(a, context);
    }
    return text;
}

}  // namespace

std::string colour_text(Colour c) {
    char buffer[8];
    // The 8-byte buffer holds '#', six hex digits and the terminator, so r=255, g=128, b=0 gives
    // "#ff8000".
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

std::string settings_text(const FamilyDevice& device, const DeviceSettings& s) {
    const halvaneit::FamilyRow& row = device.row();
    std::string t;
    t += "family        " + std::string(row.name) + "\n";
    t += "VID:PID       " + quollctl::id_pair(row.vendorId, row.productId) + "\n";
    t += "profile       " + std::to_string(s.profile) + " of " + std::to_string(s.profiles) + "\n";
    if (!s.dpi_levels.empty()) {
        t += "DPI levels (" + std::to_string(s.dpi_count) + " in use, current " +
             std::to_string(s.dpi_current) + ")\n";
        for (size_t i = 0; i < s.dpi_levels.size(); ++i) {
            t += "  " + std::to_string(i + 1) + "  " + s.dpi_unit + " " +
                 std::to_string(s.dpi_levels[i].value) + "  " + colour_text(s.dpi_levels[i].colour) +
                 "\n";
        }
    }
    // Printed only when the family reported a rate, for example 1000 gives "report rate   1000
    // Hz".
    if (s.report_rate_hz) t += "report rate   " + std::to_string(*s.report_rate_hz) + " Hz\n";
    if (s.lighting_effect) {
        t += "lighting      effect " + std::to_string(*s.lighting_effect);
        if (s.lighting_speed) t += ", speed " + std::to_string(*s.lighting_speed);
        t += "\n";
    }
    for (size_t g = 0; g < s.led_groups.size(); ++g) {
        t += "LED group " + std::to_string(g + 1) + "   " +
             quollctl::hex_bytes(s.led_groups[g].data(), 4) + "\n";
    }
    if (s.switches) {
        t += "switches     ";
        for (size_t i = 0; i < kSwitchNames.size(); ++i) {
            // The first name follows a single space and the rest follow ", ", giving a line like
            // "switches      a on, b off". kSwitchNames sets how many entries of *s.switches are
            // read.
            t += std::string(i ? ", " : " ") + kSwitchNames[i] + ((*s.switches)[i] ? " on" : " off");
        }
        t += "\n";
    }
    for (size_t i = 0; i < s.fire_keys.size(); ++i) {
        t += "fire key " + std::to_string(i + 1) + "    count " + std::to_string(s.fire_keys[i].count) +
             ", time " + std::to_string(s.fire_keys[i].time) + "\n";
    }
    for (size_t table = 0; table < s.key_tables.size(); ++table) {
        t += "Key table " + std::to_string(table + 1) + "\n";
        for (size_t key = 0; key < s.key_tables[table].size(); ++key) {
            char number[32];
            // %2zu pads key numbers to two columns, so keys 1 to 99 line up under each table
            // heading.
            std::snprintf(number, sizeof number, "  %2zu  ", key + 1);
            t += number + key_text(s.key_tables[table][key], s.key_context) + "\n";
        }
    }
    return t;
}

std::string settings_json(const FamilyDevice& device, const DeviceSettings& s) {
    const halvaneit::FamilyRow& row = device.row();
    quollctl::JsonWriter j;
    j.begin_object();
    j.key("family").value(row.name);
    // The ids are cast to int so they come out as JSON numbers and not as characters.
    j.key("vid").value(static_cast<int>(row.vendorId)).key("pid").value(static_cast<int>(row.productId));
    j.key("profile").value(s.profile).key("profiles").value(s.profiles);
    if (!s.dpi_levels.empty()) {
        j.key("dpi").begin_object();
        j.key("unit").value(s.dpi_unit).key("count").value(s.dpi_count);
        j.key("current").value(s.dpi_current).key("levels").begin_array();
        for (const DpiLevel& l : s.dpi_levels) {
            j.begin_object().key("value").value(l.value).key("colour").value(colour_text(l.colour));
            j.end_object();
        }
        j.end_array().end_object();
    }
    if (s.report_rate_hz) j.key("report_rate").value(*s.report_rate_hz);
    if (s.lighting_effect) {
        j.key("lighting").begin_object().key("effect").value(*s.lighting_effect);
        if (s.lighting_speed) j.key("speed").value(*s.lighting_speed);
        j.end_object();
    }
    if (!s.led_groups.empty()) {
        j.key("led_groups").begin_array();
        for (const auto& g : s.led_groups) {
            j.begin_array();
            for (uint8_t b : g) j.value(static_cast<int>(b));
            j.end_array();
        }
        j.end_array();
    }
    if (s.switches) {
        j.key("switches").begin_object();
        for (size_t i = 0; i < kSwitchNames.size(); ++i) j.key(kSwitchNames[i]).value((*s.switches)[i]);
        j.end_object();
    }
    if (!s.fire_keys.empty()) {
        j.key("fire_keys").begin_array();
        for (const auto& f : s.fire_keys) {
            j.begin_object().key("count").value(f.count).key("time").value(f.time).end_object();
        }
        j.end_array();
    }
    // Macros are listed only in JSON. The text report shows them only through the key meanings
    // that name them.
    if (!s.key_context.macros.empty()) {
        j.key("macros").begin_array();
        for (const auto& m : s.key_context.macros) {
            j.begin_object().key("name").value(m.name).key("address").value(m.address).end_object();
        }
        j.end_array();
    }
    if (!s.key_tables.empty()) {
        j.key("key_tables").begin_array();
        for (const auto& table : s.key_tables) {
            j.begin_array();
            for (const auto& key : table) {
                j.begin_object().key("bytes").begin_array();
                for (uint8_t b : key) j.value(static_cast<int>(b));
                j.end_array();
                // Only four-byte actions get a "meaning". One-byte keys carry just their bytes
                // here, unlike the text report, which names them.
                if (key.size() == 4) {
                    j.key("meaning").value(
                        quollctl::describe_key_action({key[0], key[1], key[2], key[3]}, s.key_context));
                }
                j.end_object();
            }
            j.end_array();
        }
        j.end_array();
    }
    j.end_object();
    // The outer object is closed before the text is taken, so the result is one complete JSON
    // object.
    return j.text();
}

}  // namespace vortelinctl
