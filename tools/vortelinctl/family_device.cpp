/*
 * Holds the default behaviour of the FamilyDevice base and the helpers the family classes share.
 * Every setter on the base refuses through unsupported with kUsage and a message naming the
 * setting, so a family class overrides only what its device has. call_result turns a library
 * return code into an Outcome. make_family_device maps a table row to its family's class, but only
 * when that family's library is loaded.
 */
#include "family_device.h"

#include <cstdio>

#include "command_line.h"

#include "corvix_family_device.h"
#include "mirror_family_device.h"
#include "plenn_family_device.h"

namespace vortelinctl {

// Nothing reaches the device; the message uses the setting's name as the command line spells it.
int FamilyDevice::unsupported(const char* setting, std::string& error) const {
    error = "a " + std::string(row_.name) + " device has no setting \"" + setting + "\"";
    return kUsage;
}

int FamilyDevice::set_profile(int, std::string& e) { return unsupported("profile", e); }
int FamilyDevice::set_dpi_count(int, std::string& e) { return unsupported("dpi-count", e); }
int FamilyDevice::set_dpi_current(int, std::string& e) { return unsupported("dpi-level", e); }
int FamilyDevice::set_dpi_value(int, int, std::string& e) { return unsupported("dpi", e); }
int FamilyDevice::set_dpi_colour(int, Colour, std::string& e) {
    return unsupported("dpi-color", e);
}
int FamilyDevice::set_report_rate(int, std::string& e) { return unsupported("report-rate", e); }
int FamilyDevice::set_lighting(std::optional<int>, std::optional<int>, std::string& e) {
    return unsupported("lighting", e);
}
int FamilyDevice::set_key(int, int, const std::vector<uint8_t>&, std::string& e) {
    return unsupported("key", e);
}
int FamilyDevice::set_fire_key(int, int, int, std::string& e) { return unsupported("fire-key", e); }
int FamilyDevice::set_switches(const std::array<bool, 4>&, std::string& e) {
    return unsupported("switch", e);
}
int FamilyDevice::set_led_group(int, const std::array<uint8_t, 4>&, std::string& e) {
    return unsupported("led-group", e);
}

std::optional<uint8_t> parse_key_code_text(const std::string& text, std::string& error) {
    // Only exactly four characters starting "0x" or "0X" take the hexadecimal path, capped at
    // 0xFF; a shorter form such as "0x5" falls through to the name lookup.
    if (text.size() == 4 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (const auto code = quollctl::parse_hex(text, 0xFF, "key code", error)) {
            return static_cast<uint8_t>(*code);
        }
        return std::nullopt;
    }
    // The error message is set here only for the name path; on the hexadecimal path parse_hex
    // fills it.
    if (const auto code = quollctl::parse_key_code(text)) return code;
    error = "no key is called \"" + text + "\"";
    return std::nullopt;
}

std::string key_code_text(uint8_t code) {
    const std::string name = quollctl::key_code_typed_name(code);
    if (!name.empty()) return name;
    // A code without a typed name prints as "0x" and two lowercase digits, for example 10 gives
    // "0x0a", which parse_key_code_text reads back through its hexadecimal path.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", code);
    return hex;
}

int call_result(int result, const halvaneit::FamilyRow& row, const std::string& setting,
                std::string& error) {
    // Every non-zero library result becomes kDevice with the same message; the specific code is
    // not kept.
    if (result == 0) {
        return kOk;
    }
    error = "the " + std::string(row.name) + " device did not take the " + setting;
    return kDevice;
}

std::unique_ptr<FamilyDevice> make_family_device(const shell::DeviceApi& api,
                                                 const halvaneit::FamilyRow& row) {
    // The row number is cast straight to the family enum, so table numbers must equal the
    // DeviceFamily values.
    const auto family = static_cast<shell::DeviceFamily>(row.number);
    if (!api.isLoaded(family)) {
        return nullptr;
    }
    switch (family) {
        case shell::DeviceFamily::Plenn:
            return make_plenn_device(api, row);
        case shell::DeviceFamily::Corvix:
        case shell::DeviceFamily::CorvixDriver:
            return make_corvix_device(api, row);
        case shell::DeviceFamily::Quoll:
        case shell::DeviceFamily::Tarsel:
        case shell::DeviceFamily::Vimbra:
            return make_mirror_device(api, row);
        // All, or any value outside the listed cases, yields nullptr, the same as a family whose
        // library is not loaded.
        case shell::DeviceFamily::All:
            break;
    }
    return nullptr;
}

}  // namespace vortelinctl
