/*
 * Converts a family device's settings to a small JSON document and back, and applies a parsed
 * document to a device. export_config writes only the sections the device's capabilities allow.
 * parse_config reads the text with read_json and checks each value's kind and range through
 * Checker, which keeps only the first error, so every step returns as soon as a check fails.
 * Limits such as the DPI range, lighting maximums and key size come from a device object built for
 * the family the file's "schema" names. Checks against one real device's counts are left to
 * apply_config, which makes them all before sending only the settings that differ.
 */
#include "config_file.h"

#include <cctype>
#include <functional>

#include "json_reader.h"
#include "key_meaning.h"
#include "settings_report.h"
#include "snapshot_report.h"

namespace vortelinctl {

namespace {

using quollctl::JsonValue;

// More keys than any family's table holds (the keyboard's 216).
constexpr size_t kMaxKeys = 256;

// Underscores become hyphens and letters go lower case, so a suffix such as "Corvix_Driver" would
// give "corvix-driver".
std::string schema_family(std::string_view suffix) {
    std::string out;
    for (char c : suffix) out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Escapes only double quotes and backslashes; every other character is copied as it is.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A key as the file holds it: its name where one reads back exactly,
// else its bytes in hexadecimal.
std::string key_text(const std::vector<uint8_t>& bytes) {
    // Other sizes, such as three-byte keys, are always written as hexadecimal.
    if (bytes.size() == 1) return key_code_text(bytes[0]);
    if (bytes.size() == 4) {
        const std::string name = quollctl::key_action_name({bytes[0], bytes[1], bytes[2], bytes[3]});
        if (!name.empty()) return name;
    }
    // Lower-cased so exported bytes take the form the parser's messages show, such as "01 0a ff".
    std::string hex = quollctl::hex_bytes(bytes.data(), bytes.size());
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

// "01 0a ff": exactly `count` bytes of two hexadecimal digits.
std::optional<std::vector<uint8_t>> hex_bytes_text(const std::string& text, size_t count) {
    // Each byte takes three characters except that the last has no trailing space, so 3 bytes need
    // exactly 8 characters.
    if (text.size() != count * 3 - 1) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        // Byte i starts at 3i, with its separating space at 3i−1. In "01 0a ff", byte 1 is read
        // from positions 3–4, after the space at 2.
        if (i > 0 && text[i * 3 - 1] != ' ') return std::nullopt;
        unsigned value = 0;
        for (size_t j = 0; j < 2; ++j) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i * 3 + j])));
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            // Digits count up from '0' and lower-cased letters from 'a' plus 10, so "0a" gives
            // 0×16 + 10 = 10.
            value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

// Checks one value at a path like "dpi.levels[3].value"; the first refusal wins.
class Checker {
  public:
    // Keeps a reference to the caller's error string. ok() is true only while that string is
    // empty, so it must start empty.
    explicit Checker(std::string& error) : error_(error) {}

    bool ok() const { return error_.empty(); }

    // Always returns false, so a check can be written as `cond || refuse(...)` and its result
    // returned directly. A later refusal leaves the first message in place.
    bool refuse(const JsonValue& v, const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = "line " + std::to_string(v.line) + ": " + path + ": " + what;
        return false;
    }

    bool kind(const JsonValue& v, const std::string& path, JsonValue::Kind kind) {
        return v.kind == kind ||
               refuse(v, path, std::string("must be ") + quollctl::json_kind_name(kind) + ", not " +
                                   quollctl::json_kind_name(v.kind));
    }

    // Both bounds are inclusive, and the result is cast to int.
    std::optional<int> number(const JsonValue& v, const std::string& path, long long min, long long max) {
        if (!kind(v, path, JsonValue::Kind::Number)) return std::nullopt;
        if (v.number < min || v.number > max) {
            refuse(v, path, "must be from " + std::to_string(min) + " to " + std::to_string(max) +
                                ", not " + std::to_string(v.number));
            return std::nullopt;
        }
        return static_cast<int>(v.number);
    }

    // Every member must be one of `known`.
    bool members(const JsonValue& object, const std::string& path,
                 std::initializer_list<std::string_view> known) {
        // Refuses the first unknown member at its full path, e.g. "dpi.speed", or at its bare name
        // when path is empty.
        for (const auto& [name, value] : object.members) {
            bool found = false;
            for (std::string_view k : known) found = found || k == name;
            if (!found) {
                return refuse(value, path.empty() ? name : path + "." + name,
                              "unknown setting for this family");
            }
        }
        return true;
    }

  private:
    std::string& error_;
};

// Accepts exactly "#rrggbb" with hex digits in either case. The three pairs are joined with spaces
// into the form hex_bytes_text reads.
std::optional<Colour> parse_file_colour(const JsonValue& v, const std::string& path, Checker& check) {
    if (!check.kind(v, path, JsonValue::Kind::String)) return std::nullopt;
    if (v.text.size() != 7 || v.text[0] != '#') {
        check.refuse(v, path, "a colour is written #rrggbb, not \"" + v.text + "\"");
        return std::nullopt;
    }
    const auto bytes = hex_bytes_text(v.text.substr(1, 2) + " " + v.text.substr(3, 2) + " " + v.text.substr(5, 2), 3);
    if (!bytes) {
        check.refuse(v, path, "a colour is written #rrggbb, not \"" + v.text + "\"");
        return std::nullopt;
    }
    return Colour{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
}

}  // namespace

// A family whose suffix maps to "quoll" gets the schema "vortelin-quoll/1".
std::string config_schema(const halvaneit::FamilyRow& row) {
    return "vortelin-" + schema_family(row.suffix) + "/1";
}

// Builds the text by hand. "schema" and "profile" always come first, and each later section starts
// with its own comma, so the output never has a trailing comma. Optional values appear only when
// the device reported one.
std::string export_config(const FamilyDevice& device, const DeviceSettings& s) {
    const Capabilities caps = device.capabilities();
    std::string t = "{\n  \"schema\": " + quoted(config_schema(device.row())) + ",\n";
    t += "  \"profile\": " + std::to_string(s.profile);
    if (caps.dpi) {
        t += ",\n  \"dpi\": {\n";
        // "count" is written only for families whose level count can change, the same condition
        // under which parse_config accepts it.
        if (caps.dpi_count) t += "    \"count\": " + std::to_string(s.dpi_count) + ",\n";
        t += "    \"current\": " + std::to_string(s.dpi_current) + ",\n    \"levels\": [\n";
        for (size_t i = 0; i < s.dpi_levels.size(); ++i) {
            t += "      {\"value\": " + std::to_string(s.dpi_levels[i].value) +
                 ", \"colour\": " + quoted(colour_text(s.dpi_levels[i].colour)) + "}" +
                 (i + 1 < s.dpi_levels.size() ? ",\n" : "\n");
        }
        t += "    ]\n  }";
    }
    if (caps.report_rate && s.report_rate_hz) {
        t += ",\n  \"report_rate\": " + std::to_string(*s.report_rate_hz);
    }
    if (caps.lighting && s.lighting_effect) {
        t += ",\n  \"lighting\": {\"effect\": " + std::to_string(*s.lighting_effect);
        // On the strip layout the speed byte also holds the sound response and
        // reads outside the speeds: the file leaves it to the device then.
        if (s.lighting_speed && *s.lighting_speed >= 0 && *s.lighting_speed <= device.lighting_speed_max())
            t += ", \"speed\": " + std::to_string(*s.lighting_speed);
        t += "}";
    }
    if (caps.keys) {
        t += ",\n  \"keys\": [\n";
        for (size_t table = 0; table < s.key_tables.size(); ++table) {
            t += "    [\n";
            const auto& keys = s.key_tables[table];
            for (size_t k = 0; k < keys.size(); ++k) {
                // Each key table is a nested array of key texts in the device's order;
                // apply_config maps position k to key k+1.
                t += "      " + quoted(key_text(keys[k])) + (k + 1 < keys.size() ? ",\n" : "\n");
            }
            t += table + 1 < s.key_tables.size() ? "    ],\n" : "    ]\n";
        }
        t += "  ]";
    }
    if (caps.fire_keys) {
        t += ",\n  \"fire_keys\": [\n";
        for (size_t i = 0; i < s.fire_keys.size(); ++i) {
            t += "    {\"count\": " + std::to_string(s.fire_keys[i].count) + ", \"time\": " +
                 std::to_string(s.fire_keys[i].time) + (i + 1 < s.fire_keys.size() ? "},\n" : "}\n");
        }
        t += "  ]";
    }
    if (caps.switches && s.switches) {
        t += ",\n  \"switches\": {";
        for (size_t i = 0; i < kSwitchNames.size(); ++i) {
            // Switch flags are keyed by the names in kSwitchNames, and parse_config reads them by
            // the same names.
            t += std::string(i ? ", " : "") + quoted(kSwitchNames[i]) + ": " + ((*s.switches)[i] ? "true" : "false");
        }
        t += "}";
    }
    if (caps.led_groups) {
        t += ",\n  \"led_groups\": [";
        for (size_t g = 0; g < s.led_groups.size(); ++g) {
            // Copied into a vector because key_text takes one.
            std::vector<uint8_t> bytes(s.led_groups[g].begin(), s.led_groups[g].end());
            t += (g ? ", " : "") + quoted(key_text(bytes));
        }
        t += "]";
    }
    return t + "\n}\n";
}

std::optional<ConfigFile> parse_config(std::string_view text, const shell::DeviceApi& api,
                                       std::string& error) {
    // read_json fills in error itself when the text is not valid JSON.
    const auto root = quollctl::read_json(text, error);
    if (!root) return std::nullopt;
    Checker check(error);
    if (!check.kind(*root, "the file", JsonValue::Kind::Object)) return std::nullopt;
    const JsonValue* schema = root->member("schema");
    if (schema == nullptr) {
        check.refuse(*root, "schema", "missing: the file must say its family, e.g. \"vortelin-quoll/1\"");
        return std::nullopt;
    }
    if (!check.kind(*schema, "schema", JsonValue::Kind::String)) return std::nullopt;
    ConfigFile file;
    // Every family's schema text is built and compared exactly, so case and version number must
    // match.
    for (const halvaneit::FamilyRow& row : halvaneit::kFamilies) {
        if (config_schema(row) == schema->text) file.family = &row;
    }
    if (file.family == nullptr) {
        check.refuse(*schema, "schema", "unknown schema \"" + schema->text + "\"; known: vortelin-plenn/1, "
                     "vortelin-corvix/1, vortelin-corvix-driver/1, vortelin-quoll/1, vortelin-tarsel/1, "
                     "vortelin-vimbra/1");
        return std::nullopt;
    }
    // Without a device object for the family there are no limits to check against, so parsing
    // stops here.
    const auto limits = make_family_device(api, *file.family);
    if (!limits) {
        error = "the device library of the " + std::string(file.family->name) + " family is missing";
        return std::nullopt;
    }
    const Capabilities caps = limits->capabilities();
    // Only top-level members the family supports are allowed, and "schema" and "profile" always
    // are.
    std::vector<std::string_view> known{"schema", "profile"};
    if (caps.dpi) known.push_back("dpi");
    if (caps.report_rate) known.push_back("report_rate");
    if (caps.lighting) known.push_back("lighting");
    if (caps.keys) known.push_back("keys");
    if (caps.led_groups) known.push_back("led_groups");
    if (caps.fire_keys) known.push_back("fire_keys");
    if (caps.switches) known.push_back("switches");
    for (const auto& [name, value] : root->members) {
        bool found = false;
        for (std::string_view k : known) found = found || k == name;
        if (!found) {
            check.refuse(value, name, "unknown setting for the " + std::string(file.family->name) + " family");
            return std::nullopt;
        }
    }

    if (const JsonValue* v = root->member("profile")) {
        // Profile 1..3 here; apply_config later checks it against the device's own profile count.
        file.profile = check.number(*v, "profile", 1, 3);
        if (!file.profile) return std::nullopt;
    }
    if (const JsonValue* dpi = root->member("dpi")) {
        if (!check.kind(*dpi, "dpi", JsonValue::Kind::Object)) return std::nullopt;
        // "count" is allowed inside "dpi" only when the family has a changeable level count.
        if (caps.dpi_count ? !check.members(*dpi, "dpi", {"count", "current", "levels"})
                           : !check.members(*dpi, "dpi", {"current", "levels"}))
            return std::nullopt;
        if (const JsonValue* v = dpi->member("count")) {
            file.dpi_count = check.number(*v, "dpi.count", 1, 8);
            if (!file.dpi_count) return std::nullopt;
        }
        if (const JsonValue* v = dpi->member("current")) {
            file.dpi_current = check.number(*v, "dpi.current", 1, 8);
            if (!file.dpi_current) return std::nullopt;
        }
        if (const JsonValue* levels = dpi->member("levels")) {
            if (!check.kind(*levels, "dpi.levels", JsonValue::Kind::Array)) return std::nullopt;
            if (levels->items.size() > 8) {
                check.refuse(*levels, "dpi.levels", "at most 8 levels");
                return std::nullopt;
            }
            // emplace makes dpi_levels present even for an empty array, and apply_config then
            // compares its size with the device's level count.
            file.dpi_levels.emplace();
            for (size_t i = 0; i < levels->items.size(); ++i) {
                const JsonValue& level = levels->items[i];
                // Paths in messages count from 1, so the third level is reported as
                // "dpi.levels[3]".
                const std::string path = "dpi.levels[" + std::to_string(i + 1) + "]";
                if (!check.kind(level, path, JsonValue::Kind::Object) ||
                    !check.members(level, path, {"value", "colour"}))
                    return std::nullopt;
                const JsonValue* value = level.member("value");
                const JsonValue* colour = level.member("colour");
                if (!value || !colour) {
                    check.refuse(level, path, "a level needs \"value\" and \"colour\"");
                    return std::nullopt;
                }
                const auto n = check.number(*value, path + ".value", limits->dpi_value_min(),
                                            limits->dpi_value_max());
                // The colour is read only after the value has passed. If either fails, c is left
                // empty and parsing returns.
                const auto c = n ? parse_file_colour(*colour, path + ".colour", check) : std::nullopt;
                if (!c) return std::nullopt;
                file.dpi_levels->push_back({*n, *c});
            }
        }
        // Checked here only when both values are in the file; a file giving only "current" is
        // checked against the device's count in apply_config.
        if (file.dpi_count && file.dpi_current && *file.dpi_current > *file.dpi_count) {
            check.refuse(*dpi, "dpi.current", "beyond dpi.count");
            return std::nullopt;
        }
    }
    if (const JsonValue* v = root->member("report_rate")) {
        file.report_rate_hz = check.number(*v, "report_rate", 125, 1000);
        if (!file.report_rate_hz) return std::nullopt;
        // Values outside 125..1000 get the range message above; a value inside the range that is
        // not a supported rate, like 300, gets this one.
        if (*file.report_rate_hz != 125 && *file.report_rate_hz != 250 && *file.report_rate_hz != 500 &&
            *file.report_rate_hz != 1000) {
            check.refuse(*v, "report_rate", "must be 125, 250, 500 or 1000");
            return std::nullopt;
        }
    }
    if (const JsonValue* lighting = root->member("lighting")) {
        if (!check.kind(*lighting, "lighting", JsonValue::Kind::Object) ||
            !check.members(*lighting, "lighting", {"effect", "speed"}))
            return std::nullopt;
        if (const JsonValue* v = lighting->member("effect")) {
            // The effect and speed ranges come from the family's device object.
            file.lighting_effect = check.number(*v, "lighting.effect", 0, limits->lighting_effect_max());
            if (!file.lighting_effect) return std::nullopt;
        }
        if (const JsonValue* v = lighting->member("speed")) {
            file.lighting_speed = check.number(*v, "lighting.speed", 0, limits->lighting_speed_max());
            if (!file.lighting_speed) return std::nullopt;
        }
    }
    if (const JsonValue* keys = root->member("keys")) {
        if (!check.kind(*keys, "keys", JsonValue::Kind::Array)) return std::nullopt;
        file.key_tables.emplace();
        // The loops read at most 3 tables and kMaxKeys keys each, and the size checks after them
        // refuse anything larger. With 4 tables, the first 3 are parsed and then the whole array
        // is refused.
        for (size_t t = 0; t < keys->items.size() && t < 3; ++t) {
            const JsonValue& table = keys->items[t];
            const std::string tpath = "keys[" + std::to_string(t + 1) + "]";
            if (!check.kind(table, tpath, JsonValue::Kind::Array)) return std::nullopt;
            std::vector<std::vector<uint8_t>> parsed;
            for (size_t k = 0; k < table.items.size() && k < kMaxKeys; ++k) {
                const JsonValue& key = table.items[k];
                const std::string path = tpath + "[" + std::to_string(k + 1) + "]";
                if (!check.kind(key, path, JsonValue::Kind::String)) return std::nullopt;
                // Key size depends on the family. One byte parses as key-code text; other sizes
                // parse as that many hex bytes, and four-byte keys may also be given as an action
                // name.
                const size_t size = static_cast<size_t>(limits->key_bytes());
                if (size == 1) {
                    std::string why;
                    const auto code = parse_key_code_text(key.text, why);
                    if (!code) {
                        check.refuse(key, path, why);
                        return std::nullopt;
                    }
                    parsed.push_back({*code});
                    continue;
                }
                // Hex is tried first, so a text that reads both as bytes and as a name is taken as
                // bytes.
                if (auto bytes = hex_bytes_text(key.text, size)) {
                    parsed.push_back(std::move(*bytes));
                    continue;
                }
                std::string why;
                const auto action = size == 4 ? quollctl::parse_key_action(key.text, why) : std::nullopt;
                if (!action) {
                    // Only four-byte keys have a parse reason to show; other sizes get the example
                    // of the hex form.
                    check.refuse(key, path, size == 4 ? why : "a key is written as 3 bytes in hexadecimal, \"01 02 00\"");
                    return std::nullopt;
                }
                parsed.emplace_back(action->begin(), action->end());
            }
            if (table.items.size() > kMaxKeys) {
                check.refuse(table, tpath, "more keys than any device has");
                return std::nullopt;
            }
            file.key_tables->push_back(std::move(parsed));
        }
        if (keys->items.size() > 3) {
            check.refuse(*keys, "keys", "more key tables than any device has");
            return std::nullopt;
        }
    }
    if (const JsonValue* fire = root->member("fire_keys")) {
        if (!check.kind(*fire, "fire_keys", JsonValue::Kind::Array)) return std::nullopt;
        file.fire_keys.emplace();
        for (size_t i = 0; i < fire->items.size(); ++i) {
            const JsonValue& entry = fire->items[i];
            const std::string path = "fire_keys[" + std::to_string(i + 1) + "]";
            if (!check.kind(entry, path, JsonValue::Kind::Object) ||
                !check.members(entry, path, {"count", "time"}))
                return std::nullopt;
            const JsonValue* count = entry.member("count");
            const JsonValue* time = entry.member("time");
            if (!count || !time) {
                check.refuse(entry, path, "a fire key needs \"count\" and \"time\"");
                return std::nullopt;
            }
            // 0..255 and 0..65535 are the ranges of one byte and of 16 bits.
            const auto c = check.number(*count, path + ".count", 0, 255);
            const auto t = c ? check.number(*time, path + ".time", 0, 65535) : std::nullopt;
            if (!t) return std::nullopt;
            file.fire_keys->push_back({*c, *t});
        }
    }
    if (const JsonValue* switches = root->member("switches")) {
        if (!check.kind(*switches, "switches", JsonValue::Kind::Object) ||
            !check.members(*switches, "switches", {kSwitchNames[0], kSwitchNames[1], kSwitchNames[2], kSwitchNames[3]}))
            return std::nullopt;
        for (size_t i = 0; i < kSwitchNames.size(); ++i) {
            const JsonValue* v = switches->member(kSwitchNames[i]);
            // A switch the file leaves out stays unset, and apply_config keeps the device's value
            // for it.
            if (!v) continue;
            if (!check.kind(*v, "switches." + std::string(kSwitchNames[i]), JsonValue::Kind::Bool)) return std::nullopt;
            file.switches[i] = v->flag;
        }
    }
    if (const JsonValue* groups = root->member("led_groups")) {
        if (!check.kind(*groups, "led_groups", JsonValue::Kind::Array)) return std::nullopt;
        file.led_groups.emplace();
        for (size_t g = 0; g < groups->items.size(); ++g) {
            const JsonValue& group = groups->items[g];
            const std::string path = "led_groups[" + std::to_string(g + 1) + "]";
            if (!check.kind(group, path, JsonValue::Kind::String)) return std::nullopt;
            // Each group must be exactly four bytes in hex; names are not accepted here.
            const auto bytes = hex_bytes_text(group.text, 4);
            if (!bytes) {
                check.refuse(group, path, "a lighting group is written as 4 bytes in hexadecimal, \"01 04 02 00\"");
                return std::nullopt;
            }
            file.led_groups->push_back({(*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3]});
        }
    }
    return file;
}

// Returns kOk, the first failing setter's code, or kUsage when the file does not fit the device.
// `current` must have been read from this device, since the counts checked and the indexes
// compared come from it.
int apply_config(FamilyDevice& device, const DeviceSettings& current, const ConfigFile& file,
                 int& changed, std::string& error) {
    const std::string name(device.row().name);
    auto mismatch = [&](const std::string& what) {
        error = "the file does not fit the " + name + " device: " + what;
        return int{kUsage};
    };
    // Everything that depends on the device, before anything is sent.
    if (file.profile && *file.profile > current.profiles)
        return mismatch("profile " + std::to_string(*file.profile) + " of " + std::to_string(current.profiles));
    if (file.dpi_count && *file.dpi_count > static_cast<int>(current.dpi_levels.size()))
        return mismatch("dpi.count beyond its " + std::to_string(current.dpi_levels.size()) + " levels");
    // When the file does not set the count, the device's count bounds dpi.current: with 5 levels
    // in use, a file's current of 6 is refused.
    const int count = file.dpi_count.value_or(current.dpi_count);
    if (file.dpi_current && *file.dpi_current > count)
        return mismatch("dpi.current " + std::to_string(*file.dpi_current) + " beyond the " +
                        std::to_string(count) + " levels in use");
    // The level count must match exactly, because levels are paired with the device's by index.
    if (file.dpi_levels && file.dpi_levels->size() != current.dpi_levels.size())
        return mismatch("it has " + std::to_string(current.dpi_levels.size()) + " DPI levels, the file " +
                        std::to_string(file.dpi_levels->size()));
    if (file.key_tables) {
        if (file.key_tables->size() != current.key_tables.size())
            return mismatch("it has " + std::to_string(current.key_tables.size()) + " key tables, the file " +
                            std::to_string(file.key_tables->size()));
        for (size_t t = 0; t < current.key_tables.size(); ++t) {
            if ((*file.key_tables)[t].size() != current.key_tables[t].size())
                return mismatch("key table " + std::to_string(t + 1) + " has " +
                                std::to_string(current.key_tables[t].size()) + " keys, the file " +
                                std::to_string((*file.key_tables)[t].size()));
        }
    }
    if (file.fire_keys && file.fire_keys->size() != current.fire_keys.size())
        return mismatch("it has " + std::to_string(current.fire_keys.size()) + " fire keys");
    if (file.led_groups && file.led_groups->size() != current.led_groups.size())
        return mismatch("it has " + std::to_string(current.led_groups.size()) + " lighting groups");

    // Reset only after every fit check, so a mismatch return leaves the caller's value unchanged.
    changed = 0;
    // The change is counted before the setter runs, so a setter that then fails is counted too.
    auto send = [&](bool differs, const std::function<int()>& setter) {
        if (!differs) return int{kOk};
        ++changed;
        return setter();
    };
    // The level count first, so that the current level fits it.
    int r = kOk;
    if (file.dpi_count)
        r = send(*file.dpi_count != current.dpi_count, [&] { return device.set_dpi_count(*file.dpi_count, error); });
    // Each loop condition tests !r, so the first failure stops every later send.
    for (size_t i = 0; !r && file.dpi_levels && i < file.dpi_levels->size(); ++i) {
        const DpiLevel& want = (*file.dpi_levels)[i];
        const DpiLevel& have = current.dpi_levels[i];
        const int level = static_cast<int>(i) + 1;
        r = send(want.value != have.value, [&] { return device.set_dpi_value(level, want.value, error); });
        // Value and colour are separate sends and count as separate changes.
        if (!r) r = send(want.colour != have.colour, [&] { return device.set_dpi_colour(level, want.colour, error); });
    }
    if (!r && file.dpi_current)
        r = send(*file.dpi_current != current.dpi_current,
                 [&] { return device.set_dpi_current(*file.dpi_current, error); });
    if (!r && (file.lighting_effect || file.lighting_speed)) {
        // Only the parts that differ are passed on and the other goes as nullopt: with the effect
        // unchanged and the speed new, this calls set_lighting(nullopt, speed).
        const bool effect = file.lighting_effect && file.lighting_effect != current.lighting_effect;
        const bool speed = file.lighting_speed && file.lighting_speed != current.lighting_speed;
        r = send(effect || speed, [&] {
            return device.set_lighting(effect ? file.lighting_effect : std::nullopt,
                                       speed ? file.lighting_speed : std::nullopt, error);
        });
    }
    for (size_t t = 0; !r && file.key_tables && t < file.key_tables->size(); ++t) {
        for (size_t k = 0; !r && k < (*file.key_tables)[t].size(); ++k) {
            const auto& want = (*file.key_tables)[t][k];
            // File position k in table t becomes key k+1 of table t+1, both counted from 1.
            r = send(want != current.key_tables[t][k], [&] {
                return device.set_key(static_cast<int>(t) + 1, static_cast<int>(k) + 1, want, error);
            });
        }
    }
    for (size_t g = 0; !r && file.led_groups && g < file.led_groups->size(); ++g) {
        r = send((*file.led_groups)[g] != current.led_groups[g], [&] {
            return device.set_led_group(static_cast<int>(g) + 1, (*file.led_groups)[g], error);
        });
    }
    for (size_t i = 0; !r && file.fire_keys && i < file.fire_keys->size(); ++i) {
        const auto& want = (*file.fire_keys)[i];
        r = send(want != current.fire_keys[i], [&] {
            return device.set_fire_key(static_cast<int>(i) + 1, want.count, want.time, error);
        });
    }
    // Sent only when the device reports switches: its current flags, with each flag the file names
    // replaced, go out as one set and only if the result differs.
    if (!r && current.switches) {
        auto want = *current.switches;
        for (size_t i = 0; i < want.size(); ++i) want[i] = file.switches[i].value_or(want[i]);
        r = send(want != *current.switches, [&] { return device.set_switches(want, error); });
    }
    if (!r && file.profile)
        r = send(*file.profile != current.profile, [&] { return device.set_profile(*file.profile, error); });
    // Last: the device restarts to take a new report rate up.
    if (!r && file.report_rate_hz && current.report_rate_hz)
        r = send(*file.report_rate_hz != *current.report_rate_hz,
                 [&] { return device.set_report_rate(*file.report_rate_hz, error); });
    // kOk when every differing setting was sent, or else the first failing setter's code.
    return r;
}

}  // namespace vortelinctl
