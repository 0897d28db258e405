#pragma once
// The readable configuration file: one JSON object per device, its family
// named by "schema" ("vortelin-quoll/1"), its settings by name. `export`
// writes every setting the family has; `apply` takes any subset of them.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "family_device.h"

namespace vortelinctl {

// The largest file `apply` reads; the largest export is a few kilobytes.
inline constexpr std::size_t kMaxConfigFileBytes = 1 << 20;

// "vortelin-corvix-driver/1"
std::string config_schema(const halvaneit::FamilyRow& row);

// The file `export` writes: one setting or key per line, so that files diff well.
std::string export_config(const FamilyDevice& device, const DeviceSettings& s);

// What a file asks for; absent parts stay as the device has them.
struct ConfigFile {
    const halvaneit::FamilyRow* family = nullptr;
    std::optional<int> profile;
    std::optional<int> dpi_count;
    std::optional<int> dpi_current;
    std::optional<std::vector<DpiLevel>> dpi_levels;
    std::optional<int> report_rate_hz;
    std::optional<int> lighting_effect;
    std::optional<int> lighting_speed;
    std::optional<std::vector<std::vector<std::vector<uint8_t>>>> key_tables;
    std::optional<std::vector<std::array<uint8_t, 4>>> led_groups;
    std::optional<std::vector<DeviceSettings::FireKey>> fire_keys;
    // Switches the file names; the others stay.
    std::array<std::optional<bool>, 4> switches;
};

// Reads and checks a whole file against its family, before any device is
// opened: syntax, schema, unknown members, types and ranges. nullopt with
// "line N: FIELD: what is wrong" in `error`.
std::optional<ConfigFile> parse_config(std::string_view text, const shell::DeviceApi& api,
                                       std::string& error);

// Checks the file against the device as read (its profiles, tables, keys and
// DPI levels), then sends only what differs, each through the family's
// setter. Returns an Outcome; `changed` counts the settings sent.
int apply_config(FamilyDevice& device, const DeviceSettings& current, const ConfigFile& file,
                 int& changed, std::string& error);

}  // namespace vortelinctl
