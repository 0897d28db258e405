/*
 * Implements the list, show, set, export and apply commands over the device API. Each command
 * finds the attached devices, chooses one by an optional DEVICE word (a family name or an index)
 * and reads its settings into a ReadDevice before printing them, writing them out or changing
 * them. `set` first turns its words into a Change closure, so usage errors come out before any
 * device is touched. The closure then checks the value against the settings as read and calls one
 * setter. `apply` parses and checks the whole file before opening a device and refuses a device of
 * another family. Results are the kOk/kUsage/kDevice codes, with messages going out through
 * `fail`.
 */
#include "ctl_commands.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "commands.h"
#include "config_file.h"
#include "platform/atomic_file.h"
#include "device_choice.h"
#include "device_session.h"
#include "json_writer.h"
#include "key_meaning.h"
#include "settings_report.h"

namespace vortelinctl {

namespace {

using quollctl::CommandLine;
using quollctl::fail;
using quollctl::parse_decimal;
using quollctl::print;

// The device chosen by `choice`, opened and read; nullptr after saying why.
struct ReadDevice {
    // Owns the found devices; `device` points into this vector, so the ReadDevice must outlive any
    // use of `device`.
    std::vector<FoundDevice> found;
    FamilyDevice* device = nullptr;
    DeviceSettings settings;
};

// Returns `fail`'s code when no device matches `choice` or its read fails, and kOk with `out`
// filled otherwise.
int open_and_read(const shell::DeviceApi& api, const std::string& choice, ReadDevice& out) {
    out.found = find_devices(api);
    int code = kOk;
    std::string error;
    FoundDevice* chosen = choose_device(out.found, choice, code, error);
    if (chosen == nullptr) return fail(code, error);
    out.device = chosen->device.get();
    // A device that is found but cannot be read is a device error, not a usage error.
    if (!out.device->read(out.settings, error)) return fail(kDevice, error);
    return kOk;
}

// Reads every found device. A failed read still lists the device: the JSON form omits its profile
// and the text form prints "unreadable".
int run_list_impl(const CommandLine& line, const shell::DeviceApi& api) {
    const auto found = find_devices(api);
    struct Row {
        const FoundDevice* found;
        std::optional<DeviceSettings> settings;
    };
    std::vector<Row> rows;
    for (const FoundDevice& f : found) {
        DeviceSettings s;
        std::string error;
        // Keeps a pointer into `found`, which is not changed after this loop.
        rows.push_back({&f, f.device->read(s, error) ? std::optional(s) : std::nullopt});
    }
    // The JSON form prints even an empty array and never prints the access message.
    if (line.has("--json")) {
        quollctl::JsonWriter j;
        j.begin_array();
        for (const Row& r : rows) {
            const halvaneit::FamilyRow& row = r.found->device->row();
            j.begin_object().key("index").value(r.found->index).key("family").value(row.name);
            j.key("vid").value(static_cast<int>(row.vendorId));
            j.key("pid").value(static_cast<int>(row.productId));
            if (r.settings) j.key("profile").value(r.settings->profile);
            j.end_object();
        }
        j.end_array();
        print(j.text() + "\n");
        return kOk;
    }
    if (rows.empty()) {
        // The message from `access_refused_message` goes out through `fail`, whose result is
        // dropped, so the command still prints "No devices" and returns kOk.
        if (const std::string refused = access_refused_message(); !refused.empty()) fail(kOk, refused);
        print("No devices\n");
        return kOk;
    }
    for (const Row& r : rows) {
        const halvaneit::FamilyRow& row = r.found->device->row();
        print(std::to_string(r.found->index) + "  " + std::string(row.name) + "  " +
              quollctl::id_pair(row.vendorId, row.productId) + "  " +
              (r.settings ? "profile " + std::to_string(r.settings->profile)
                          : std::string("unreadable")) +
              "\n");
    }
    return kOk;
}

// ---- set ----

constexpr std::string_view kSettingNames[] = {"profile", "dpi-count", "dpi-level", "dpi",
                                              "dpi-color", "report-rate", "lighting", "key",
                                              "led-group", "fire-key", "switch"};

// Lets `run_set` tell a setting word from a device choice.
bool is_setting(const std::string& word) {
    for (std::string_view s : kSettingNames)
        if (word == s) return true;
    return false;
}

// Appended to arity and unknown-setting errors.
constexpr const char* kSetUsage =
    "usage: vortelinctl set [DEVICE] SETTING VALUE...; settings: profile N, dpi-count N, "
    "dpi-level N, dpi VALUE --level L, dpi-color #RRGGBB --level L, report-rate HZ, "
    "lighting EFFECT [--speed S], key K FUNCTION [--level TABLE], key K macro NAME, "
    "fire-key ENTRY COUNT TIME, switch b4cpi|lcpi|firefn|savekey on|off, led-group G B0 B1 B2 B3";

// A change, checked against the device it goes to before anything is sent.
using Change = std::function<int(FamilyDevice&, const DeviceSettings&, std::string&)>;

// Every refusal by a Change counts as a usage error, not a device error.
int refuse(std::string message, std::string& error) {
    error = std::move(message);
    return kUsage;
}

// Accepts levels 1 to 8 here; the device's own count is checked later by `check_level`.
std::optional<int> level_option(const CommandLine& line, const std::string& setting,
                                std::string& error) {
    const auto text = line.option("--level");
    if (!text) {
        error = "set " + setting + " needs --level L";
        return std::nullopt;
    }
    return parse_decimal(*text, 1, 8, "DPI level", error);
}

// A level beyond the levels the device read is refused, e.g. level 8 on a Corvix mouse, which
// reports 7.
int check_level(int level, const FamilyDevice& d, const DeviceSettings& s, std::string& error) {
    if (s.dpi_levels.empty()) {
        return refuse("a " + std::string(d.row().name) + " device has no DPI levels", error);
    }
    if (level > static_cast<int>(s.dpi_levels.size())) {
        return refuse("DPI level " + std::to_string(level) + " is beyond the device's " +
                          std::to_string(s.dpi_levels.size()) + " DPI levels",
                      error);
    }
    return kOk;
}

// The change the words name; nullopt with a usage message.
std::optional<Change> parse_change(const std::vector<std::string>& w, const CommandLine& line,
                                   std::string& error) {
    const std::string& name = w[0];
    // Requires exactly `n` words after the setting name.
    auto values = [&](size_t n) {
        if (w.size() != n + 1) {
            error = "set " + name + " takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s") +
                    "\n" + kSetUsage;
            return false;
        }
        return true;
    };
    if (name == "profile") {
        if (!values(1)) return std::nullopt;
        // The parse allows 1 to 3, and the closure narrows that to the device's count. A Corvix
        // mouse reports 2, so profile 3 is refused there.
        const auto n = parse_decimal(w[1], 1, 3, "profile", error);
        if (!n) return std::nullopt;
        return Change{[n = *n](FamilyDevice& d, const DeviceSettings& s, std::string& e) {
            if (n > s.profiles)
                return refuse("profile must be from 1 to " + std::to_string(s.profiles) + " on the " +
                                  std::string(d.row().name) + " device",
                              e);
            return d.set_profile(n, e);
        }};
    }
    if (name == "dpi-count" || name == "dpi-level") {
        if (!values(1)) return std::nullopt;
        const auto n = parse_decimal(w[1], 1, 8, name == "dpi-count" ? "DPI level count" : "DPI level",
                                     error);
        if (!n) return std::nullopt;
        const bool count = name == "dpi-count";
        // Both forms are bounded by the levels the device has. Choosing a level is also bounded by
        // `dpi_count`, the levels in use: with 4 of 7 in use, level 5 is refused.
        return Change{[n = *n, count](FamilyDevice& d, const DeviceSettings& s, std::string& e) {
            if (const int r = check_level(n, d, s, e)) return r;
            if (count) return d.set_dpi_count(n, e);
            if (n > s.dpi_count)
                return refuse("DPI level " + std::to_string(n) + " is not in use: the device has " +
                                  std::to_string(s.dpi_count) + " DPI levels",
                              e);
            return d.set_dpi_current(n, e);
        }};
    }
    if (name == "dpi") {
        if (!values(1)) return std::nullopt;
        // The value is parsed only if the level parsed, so the first failure's message stays in
        // `error`.
        const auto level = level_option(line, name, error);
        // 0 passes the parse; the device's minimum, 1 on Corvix, is checked in the closure.
        const auto value = level ? parse_decimal(w[1], 0, 65535, "DPI value", error) : std::nullopt;
        if (!value) return std::nullopt;
        return Change{[level = *level, value = *value](FamilyDevice& d, const DeviceSettings& s,
                                                       std::string& e) {
            if (const int r = check_level(level, d, s, e)) return r;
            if (value < d.dpi_value_min() || value > d.dpi_value_max())
                return refuse("DPI value of the " + std::string(d.row().name) +
                                  " device must be from " + std::to_string(d.dpi_value_min()) +
                                  " to " + std::to_string(d.dpi_value_max()),
                              e);
            return d.set_dpi_value(level, value, e);
        }};
    }
    if (name == "dpi-color") {
        if (!values(1)) return std::nullopt;
        const auto level = level_option(line, name, error);
        const auto c = level ? quollctl::parse_colour(w[1], error) : std::nullopt;
        if (!c) return std::nullopt;
        // Splits the 0xRRGGBB value: #12AB34 gives red 0x12, green 0xAB and blue 0x34.
        const Colour colour{static_cast<uint8_t>(*c >> 16), static_cast<uint8_t>(*c >> 8),
                            static_cast<uint8_t>(*c)};
        return Change{[level = *level, colour](FamilyDevice& d, const DeviceSettings& s,
                                               std::string& e) {
            if (const int r = check_level(level, d, s, e)) return r;
            return d.set_dpi_colour(level, colour, e);
        }};
    }
    if (name == "report-rate") {
        if (!values(1)) return std::nullopt;
        // A range check and then a membership check: 300 passes the range but is refused.
        const auto hz = parse_decimal(w[1], 125, 1000, "report rate", error);
        if (!hz) return std::nullopt;
        if (*hz != 125 && *hz != 250 && *hz != 500 && *hz != 1000) {
            error = "report rate must be 125, 250, 500 or 1000";
            return std::nullopt;
        }
        return Change{[hz = *hz](FamilyDevice& d, const DeviceSettings&, std::string& e) {
            return d.set_report_rate(hz, e);
        }};
    }
    if (name == "lighting") {
        if (!values(1)) return std::nullopt;
        const auto effect = parse_decimal(w[1], 0, 255, "lighting effect", error);
        if (!effect) return std::nullopt;
        std::optional<int> speed;
        // Without `--speed`, `speed` stays nullopt and only the effect is sent.
        if (const auto text = line.option("--speed")) {
            speed = parse_decimal(*text, 0, 255, "lighting speed", error);
            if (!speed) return std::nullopt;
        }
        return Change{[effect = *effect, speed](FamilyDevice& d, const DeviceSettings&,
                                                std::string& e) {
            if (effect > d.lighting_effect_max() || (speed && *speed > d.lighting_speed_max()))
                return refuse("the " + std::string(d.row().name) +
                                  " device takes lighting effects 0-" +
                                  std::to_string(d.lighting_effect_max()) + " and speeds 0-" +
                                  std::to_string(d.lighting_speed_max()),
                              e);
            return d.set_lighting(effect, speed, e);
        }};
    }
    if (name == "key") {
        if (w.size() < 3) {
            error = std::string("set key needs a key number and a function\n") + kSetUsage;
            return std::nullopt;
        }
        const auto key = parse_decimal(w[1], 1, 256, "key", error);
        if (!key) return std::nullopt;
        std::optional<int> table;
        // Here `--level` names a key table (1 to 3), not a DPI level. Without it, the closure uses
        // the current profile.
        if (const auto text = line.option("--level")) {
            table = parse_decimal(*text, 1, 3, "key table", error);
            if (!table) return std::nullopt;
        }
        // A named function, or the assignment's bytes in hexadecimal.
        std::vector<std::string> words(w.begin() + 2, w.end());
        return Change{[key = *key, table, words](FamilyDevice& d, const DeviceSettings& s,
                                                 std::string& e) {
            // With profile 2 active and no `--level`, table 2 is changed.
            const int t = table.value_or(s.profile);
            if (t > static_cast<int>(s.key_tables.size()))
                return refuse("key table must be from 1 to " + std::to_string(s.key_tables.size()) +
                                  " on the " + std::string(d.row().name) + " device",
                              e);
            if (key > static_cast<int>(s.key_tables[t - 1].size()))
                return refuse("key must be from 1 to " +
                                  std::to_string(s.key_tables[t - 1].size()) + " on the " +
                                  std::string(d.row().name) + " device",
                              e);
            std::vector<uint8_t> bytes;
            // Words matching the device's key width are hexadecimal bytes, e.g. three on Corvix.
            // `size() > 1` sends a single word on one-byte devices to the key-name branch.
            if (static_cast<int>(words.size()) == d.key_bytes() && words.size() > 1) {
                for (size_t i = 0; i < words.size(); ++i) {
                    const auto b = quollctl::parse_hex(words[i], 0xFF, "byte B" + std::to_string(i), e);
                    if (!b) return int{kUsage};
                    bytes.push_back(static_cast<uint8_t>(*b));
                }
            } else if (d.key_bytes() == 1 && words.size() == 1) {
                const auto code = parse_key_code_text(words[0], e);
                if (!code) return int{kUsage};
                bytes = {*code};
            } else if (d.key_bytes() == 4 && words.size() == 2 && words[0] == "macro") {
                // A macro the device holds, by its name.
                const auto& macros = s.key_context.macros;
                const auto m = std::find_if(macros.begin(), macros.end(),
                                            [&](const quollctl::MacroRef& r) { return r.name == words[1]; });
                if (m == macros.end())
                    return refuse("the " + std::string(d.row().name) + " device holds no macro \"" +
                                      words[1] + "\"",
                                  e);
                // Builds four bytes from the macro's address, high byte first: address 0x0123
                // gives 10 01 23 00.
                bytes = {0x10, static_cast<uint8_t>(m->address >> 8), static_cast<uint8_t>(m->address & 0xFF), 0};
            } else if (d.key_bytes() == 4 && words.size() == 1) {
                const auto action = quollctl::parse_key_action(words[0], e);
                if (!action) return int{kUsage};
                bytes.assign(action->begin(), action->end());
            } else {
                // The one-byte message is wrapped in std::string so all three arms of the
                // conditional have the same type.
                return refuse("set key on the " + std::string(d.row().name) + " device takes " +
                                  (d.key_bytes() == 4   ? "a function name (ctrl+c, dpi-up, left) or 4 bytes in hexadecimal"
                                   : d.key_bytes() == 1 ? std::string("a key name (a, f1, page-down) or 0xNN")
                                                        : std::to_string(d.key_bytes()) + " bytes in hexadecimal"),
                              e);
            }
            return d.set_key(t, key, bytes, e);
        }};
    }
    if (name == "fire-key") {
        if (!values(3)) return std::nullopt;
        // Each parse runs only if the previous one succeeded, so checking `time` alone is enough
        // and the first error stays.
        const auto entry = parse_decimal(w[1], 1, 3, "fire-key entry", error);
        const auto count = entry ? parse_decimal(w[2], 0, 255, "count", error) : std::nullopt;
        const auto time = count ? parse_decimal(w[3], 0, 65535, "time", error) : std::nullopt;
        if (!time) return std::nullopt;
        return Change{[entry = *entry, count = *count, time = *time](FamilyDevice& d, const DeviceSettings&,
                                                                     std::string& e) {
            return d.set_fire_key(entry, count, time, e);
        }};
    }
    if (name == "switch") {
        if (!values(2)) return std::nullopt;
        // `index` stays at the end when no name matches; a match gives the switch's position in
        // the four-switch array.
        size_t index = kSwitchNames.size();
        for (size_t i = 0; i < kSwitchNames.size(); ++i)
            if (w[1] == kSwitchNames[i]) index = i;
        if (index == kSwitchNames.size()) {
            error = "switch must be b4cpi, lcpi, firefn or savekey, not \"" + w[1] + "\"";
            return std::nullopt;
        }
        if (w[2] != "on" && w[2] != "off") {
            error = "switch " + w[1] + " takes on or off";
            return std::nullopt;
        }
        const bool on = w[2] == "on";
        return Change{[index, on](FamilyDevice& d, const DeviceSettings& s, std::string& e) {
            // The other three switches keep the values read from the device; only the named one
            // changes.
            if (!s.switches) return d.set_switches({}, e);  // says the family has none
            auto switches = *s.switches;
            switches[index] = on;
            return d.set_switches(switches, e);
        }};
    }
    if (name == "led-group") {
        if (!values(5)) return std::nullopt;
        // Two groups, each set from four hexadecimal bytes of 0 to FF.
        const auto group = parse_decimal(w[1], 1, 2, "LED group", error);
        if (!group) return std::nullopt;
        std::array<uint8_t, 4> bytes{};
        for (int i = 0; i < 4; ++i) {
            const auto b = quollctl::parse_hex(w[2 + i], 0xFF, "byte B" + std::to_string(i), error);
            if (!b) return std::nullopt;
            bytes[i] = static_cast<uint8_t>(*b);
        }
        return Change{[group = *group, bytes](FamilyDevice& d, const DeviceSettings&,
                                              std::string& e) {
            return d.set_led_group(group, bytes, e);
        }};
    }
    error = "unknown setting \"" + name + "\"\n" + kSetUsage;
    return std::nullopt;
}

}  // namespace

// Checks the target path before any device is opened, so a bad path fails without touching the
// device. The file is written atomically.
int run_export(const CommandLine& line, const shell::DeviceApi& api) {
    std::string error;
    if (line.words.size() < 2 || line.words.size() > 3)
        return fail(kUsage, "usage: vortelinctl export FILE [DEVICE]");
    if (!quollctl::only_options(line, {}, error)) return fail(kUsage, error);
    const std::string& path = line.words[1];
    if (!platform::FindSaveTarget(path, error)) return fail(kUsage, path + ": " + error);
    ReadDevice d;
    // An optional third word chooses the device.
    if (const int code = open_and_read(api, line.words.size() == 3 ? line.words[2] : "", d)) return code;
    const std::string text = export_config(*d.device, d.settings);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (!platform::WriteFileAtomically(path, std::span(bytes, text.size()), error))
        return fail(kDevice, "cannot write " + path + ": " + error);
    return kOk;
}

int run_apply(const CommandLine& line, const shell::DeviceApi& api) {
    std::string error;
    if (line.words.size() < 2 || line.words.size() > 3)
        return fail(kUsage, "usage: vortelinctl apply FILE [DEVICE]");
    if (!quollctl::only_options(line, {}, error)) return fail(kUsage, error);
    const std::string& path = line.words[1];
    bool too_large = false;
    std::string why;
    // Files over kMaxConfigFileBytes are not read; an empty reason falls back to "cannot read".
    const auto bytes = platform::ReadSmallFile(path, kMaxConfigFileBytes, &too_large, &why);
    if (!bytes) return fail(kUsage, path + ": " + (why.empty() ? std::string("cannot read") : why));
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The whole file is parsed and checked before a device is opened.
    const auto file = parse_config(text, api, error);
    if (!file) return fail(kUsage, path + ": " + error);

    // The file's family picks the device unless one is named.
    const std::string choice = line.words.size() == 3 ? line.words[2] : std::string(file->family->name);
    ReadDevice d;
    if (const int code = open_and_read(api, choice, d)) return code;
    // Compares row identity, so a device named on the command line must belong to the file's
    // family.
    if (&d.device->row() != file->family) {
        return fail(kUsage, path + " is for a " + std::string(file->family->name) + " device, not a " +
                                std::string(d.device->row().name));
    }
    int changed = 0;
    if (const int code = apply_config(*d.device, d.settings, *file, changed, error)) {
        return fail(code, path + ": " + error);
    }
    // Reports the count from `apply_config`, with "setting" for exactly one.
    print(std::to_string(changed) + (changed == 1 ? " setting" : " settings") + " changed on the " +
          std::string(d.device->row().name) + " device\n");
    return kOk;
}

// The command word must be the only word; `--json` is the only option.
int run_list(const CommandLine& line, const shell::DeviceApi& api) {
    std::string error;
    if (line.words.size() != 1) return fail(kUsage, "list takes no arguments");
    if (!quollctl::only_options(line, {"--json"}, error)) return fail(kUsage, error);
    return run_list_impl(line, api);
}

int run_show(const CommandLine& line, const shell::DeviceApi& api) {
    std::string error;
    // At most one word after the command, naming the device.
    if (line.words.size() > 2) return fail(kUsage, "usage: vortelinctl show [DEVICE] [--json]");
    if (!quollctl::only_options(line, {"--json"}, error)) return fail(kUsage, error);
    ReadDevice d;
    if (const int code = open_and_read(api, line.words.size() == 2 ? line.words[1] : "", d)) {
        return code;
    }
    print(line.has("--json") ? settings_json(*d.device, d.settings) + "\n"
                             : settings_text(*d.device, d.settings));
    return kOk;
}

int run_set(const CommandLine& line, const shell::DeviceApi& api) {
    std::string error;
    // `--level` and `--speed` are the only options `set` accepts.
    if (!quollctl::only_options(line, {"--level", "--speed"}, error)) return fail(kUsage, error);
    std::vector<std::string> words(line.words.begin() + 1, line.words.end());
    std::string choice;
    // A first word that names a family or a number picks the device.
    const auto names_device = [](const std::string& word) {
        return family_named(word) != nullptr ||
               (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos);
    };
    if (!words.empty() && !is_setting(words[0]) && names_device(words[0])) {
        choice = words[0];
        words.erase(words.begin());
    }
    if (words.empty()) return fail(kUsage, std::string("set needs a setting\n") + kSetUsage);
    // Parsed before any device is opened, so bad words never reach a device.
    const auto change = parse_change(words, line, error);
    if (!change) return fail(kUsage, error);
    ReadDevice d;
    if (const int code = open_and_read(api, choice, d)) return code;
    // The change is checked against the settings just read, then sends at most one setter.
    if (const int code = (*change)(*d.device, d.settings, error)) {
        return fail(code, error);
    }
    return kOk;
}

}  // namespace vortelinctl
