/*
 * Implements the "set" command. It picks one setting by name from kSettings, checks the word count
 * and the allowed options, and parses the values into a deferred Change closure before any device
 * is touched. It then opens and reads the device, takes a snapshot of the library's caches, and
 * runs the closure against that snapshot. Finally it reads the device again. Refusals that depend
 * on the device, such as layout, DPI level count or profile count, happen inside the closure,
 * after the read but before anything is sent.
 */
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "commands.h"
#include "device_snapshot.h"

namespace quollctl {

namespace {

// Effects by name as well as by number (classic layout numbering).
constexpr std::string_view kEffectNames[] = {"breathing", "colourful", "rainbow", "flow",
                                             "waltz",     "seasons",   "off"};

// A setting, checked in two steps: what can be checked from the words alone
// before anything is opened, and what depends on the device (its layout, its
// current values) after the read but still before anything is sent.
struct Setting {
    // Matched exactly against the second command-line word.
    std::string_view name;
    // Printed after "set " in the settings list and in the error for a wrong word count.
    std::string_view usage;
    int value_count;                          // words after the setting's name
    std::array<std::string_view, 2> options;  // empty entries unused
};

// Table order is the order of the settings list. value_count counts the words after the name, so a
// command has exactly 2 + value_count words; "key" needs 6 of them: TABLE, KEY and B0 to B3.
constexpr Setting kSettings[] = {
    {"dpi-count", "dpi-count N (1-8)", 1, {}},
    {"dpi-level", "dpi-level N (1 to the DPI level count)", 1, {}},
    {"dpi", "dpi STEP --level L (STEP 0-15, L 1-8)", 1, {"--level"}},
    {"dpi-color", "dpi-color RRGGBB --level L (L 1-8)", 1, {"--level"}},
    {"report-rate", "report-rate 125|250|500|1000", 1, {}},
    {"lighting", "lighting EFFECT [--speed 0-7] [--direction 0|1]", 1, {"--speed", "--direction"}},
    {"led", "led on|off", 1, {}},
    {"profile", "profile N (1-3, 1-2 on the strip layout)", 1, {}},
    {"key", "key TABLE KEY B0 B1 B2 B3 (bytes in hexadecimal)", 6, {}},
    {"fire-key", "fire-key ENTRY COUNT TIME (ENTRY 1-3, COUNT 0-255, TIME 0-65535)", 3, {}},
};

// Each entry starts with a newline, so the result can follow a colon in an error message.
std::string settings_list() {
    std::string text;
    for (const Setting& s : kSettings) {
        text += "\n  set " + std::string(s.usage);
    }
    return text;
}

// The change to send, once checked against the device.
// Returns an exit code: a refusal that depends on the device is a usage
// error and sends nothing; a setter that fails is a device error.
using Change = std::function<int(DeviceSession&, const DeviceSnapshot&, std::string& error)>;

// The code is the index of the matching rate in kReportRatesHz. Matching is on exact decimal text,
// so "1000" is accepted but "01000" and "1000Hz" are not.
std::optional<int> report_rate_code(std::string_view hz, std::string& error) {
    for (int code = 0; code < 4; ++code) {
        if (hz == std::to_string(kReportRatesHz[code])) {
            return code;
        }
    }
    error = "report rate must be 125, 250, 500 or 1000, not \"" + std::string(hz) + "\"";
    return std::nullopt;
}

// Names are tried first, and a name's index is its number: "flow" gives 3 and "off" gives 6.
// Anything else must be a decimal from 0 to 15. The 0-6 limit for the classic layout is enforced
// later, inside the Change.
std::optional<int> effect_number(std::string_view text, std::string& error) {
    for (int i = 0; i < 7; ++i) {
        if (text == kEffectNames[i]) {
            return i;
        }
    }
    // The strip layout keeps a 4-bit effect number; the classic one 0-6.
    return parse_decimal(text, 0, 15, "effect", error);
}

// A library return of 0 means success. Any other value becomes a device error naming what was
// sent; report-rate passes a made-up -1 here to force that error.
int sent(int result, std::string_view what, std::string& error) {
    if (result != 0) {
        error = "the device did not take the " + std::string(what);
        return kExitDeviceError;
    }
    return kExitOk;
}

// Returns the usage-error status, and the closure sends nothing after calling it.
int refuse(std::string message, std::string& error) {
    error = std::move(message);
    return kExitUsageError;
}

// Parses the words of one setting; nullopt with `error` set on bad input.
std::optional<Change> parse_setting(const Setting& s, const CommandLine& line, std::string& error) {
    // run_set has already checked the exact word count, so indexing w[2] up to w[1 + value_count]
    // stays in bounds.
    const std::vector<std::string>& w = line.words;  // "set", name, values...
    const std::string& v = w[2];
    const std::string_view name = s.name;

    // Shared by dpi and dpi-color. When --level is missing it writes its own error, so callers
    // only need to test the result.
    auto level_option = [&]() -> std::optional<int> {
        const auto text = line.option("--level");
        if (!text) {
            error = "set " + std::string(name) + " needs --level L";
            return std::nullopt;
        }
        return parse_decimal(*text, 1, kMaxDpiLevels, "DPI level", error);
    };

    if (name == "dpi-count") {
        const auto n = parse_decimal(v, 1, kMaxDpiLevels, "DPI level count", error);
        if (!n) {
            return std::nullopt;
        }
        // The value is copied into the closure, and the snapshot supplies the current level.
        // Example: a new count of 3 while the current level is 5 first moves the current level to
        // 3 and then sets the count to 3. If the first call fails, the count is never sent.
        return Change{[n = *n](DeviceSession& d, const DeviceSnapshot& s, std::string& e) {
            // A current level beyond the new count would leave the mouse on a
            // level its button never cycles back to.
            if (s.dpi_current > n) {
                if (const int r = sent(d.lib().SetCurrentCpiGear(n), "current DPI level", e)) {
                    return r;
                }
            }
            return sent(d.lib().SetNumberCpi(n), "DPI level count", e);
        }};
    }
    if (name == "dpi-level") {
        const auto n = parse_decimal(v, 1, kMaxDpiLevels, "DPI level", error);
        if (!n) {
            return std::nullopt;
        }
        return Change{[n = *n](DeviceSession& d, const DeviceSnapshot& s, std::string& e) {
            // The check uses the snapshot because the level count lives on the device. Example:
            // with 4 levels in use, level 6 is refused.
            if (n > s.dpi_count) {
                return refuse("DPI level " + std::to_string(n) + " is not in use: the device has " +
                                  std::to_string(s.dpi_count) + " DPI levels",
                              e);
            }
            return sent(d.lib().SetCurrentCpiGear(n), "current DPI level", e);
        }};
    }
    if (name == "dpi") {
        // The level is parsed only after the step parses. A bad step leaves level empty, so one
        // test covers both values and keeps the first error.
        const auto step = parse_decimal(v, 0, 15, "DPI step", error);
        const auto level = step ? level_option() : std::nullopt;
        if (!level) {
            return std::nullopt;
        }
        return Change{[step = *step, level = *level](DeviceSession& d, const DeviceSnapshot&,
                                                     std::string& e) {
            // Levels are numbered from 1 on the command line but from 0 for the export.
            return sent(d.lib().SetCpiValue(level - 1, step), "DPI step", e);
        }};
    }
    if (name == "dpi-color") {
        const auto colour = parse_colour(v, error);
        const auto level = colour ? level_option() : std::nullopt;
        if (!level) {
            return std::nullopt;
        }
        return Change{
            [c = *colour, level = *level](DeviceSession& d, const DeviceSnapshot&, std::string& e) {
                // The colour is packed as 0xRRGGBB: 0x12ab34 is sent as 0x12, 0xab and 0x34.
                return sent(d.lib().SetCpiColor(level - 1, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF),
                            "DPI colour", e);
            }};
    }
    if (name == "report-rate") {
        const auto code = report_rate_code(v, error);
        if (!code) {
            return std::nullopt;
        }
        return Change{[code = *code](DeviceSession& d, const DeviceSnapshot&, std::string& e) {
            // The setter's result is kept and judged only after the restart and the re-read.
            const int result = d.lib().SetReportRate(code);
            // The device restarts whatever the result; wait for it and read it
            // again so that the caches match the restarted device.
            if (!d.wait_for_restart()) {
                e = "the device did not come back after the report-rate change";
                return int{kExitDeviceError};
            }
            // read fills layout, which is ignored here. now starts at -1, which matches no rate
            // code.
            int layout = 0;
            int now = -1;
            if (d.read(layout) != DeviceSession::ReadResult::Ok ||
                d.lib().GetReportRate(&now) != 0) {
                e = "cannot read the device again after its restart";
                return int{kExitDeviceError};
            }
            // Succeeds only when the setter returned 0 and the rate read back equals the code
            // asked for. Otherwise -1 makes sent report a device error.
            return sent(result != 0 || now != code ? -1 : 0, "report rate", e);
        }};
    }
    if (name == "lighting") {
        const auto effect = effect_number(v, error);
        if (!effect) {
            return std::nullopt;
        }
        // An option left out stays empty, and the closure substitutes the device's current value
        // for it.
        std::optional<int> speed, direction;
        if (const auto t = line.option("--speed")) {
            if (!(speed = parse_decimal(*t, 0, 7, "speed", error))) {
                return std::nullopt;
            }
        }
        if (const auto t = line.option("--direction")) {
            if (!(direction = parse_decimal(*t, 0, 1, "direction", error))) {
                return std::nullopt;
            }
        }
        return Change{[effect = *effect, speed, direction](
                          DeviceSession& d, const DeviceSnapshot& s, std::string& e) {
            // This check lives inside the closure because it needs the layout from the snapshot.
            // The strip layout accepts effects 0-15.
            if (s.classic() && effect > 6) {
                return refuse(
                    "effect must be 0-6 on this device (breathing, colourful, rainbow, flow, "
                    "waltz, seasons, off)",
                    e);
            }
            // Speed and direction travel together; the one not given keeps
            // the device's value.
            if (speed || direction) {
                // Speed and direction are sent before the effect, so a failure here leaves the
                // effect unchanged.
                const int r = sent(d.lib().SetLedBreathRate(speed.value_or(s.led_speed),
                                                            direction.value_or(s.led_direction)),
                                   "lighting speed", e);
                if (r != kExitOk) {
                    return r;
                }
            }
            return sent(d.lib().SetLedBreathMode(effect), "lighting effect", e);
        }};
    }
    if (name == "led") {
        if (v != "on" && v != "off") {
            error = "led takes on or off, not \"" + v + "\"";
            return std::nullopt;
        }
        // Only "on" or "off" get this far, and the choice is captured as a bool.
        return Change{[on = v == "on"](DeviceSession& d, const DeviceSnapshot&, std::string& e) {
            return sent(d.lib().SetLedPower(on ? 1 : 0), "LED power", e);
        }};
    }
    if (name == "profile") {
        const auto n = parse_decimal(v, 1, 3, "profile", error);
        if (!n) {
            return std::nullopt;
        }
        return Change{[n = *n](DeviceSession& d, const DeviceSnapshot& s, std::string& e) {
            // The upper limit comes from the snapshot's profile count, which depends on the
            // device's layout.
            if (n > s.profile_count()) {
                return refuse("this device has " + std::to_string(s.profile_count()) + " profiles",
                              e);
            }
            // The export reports success whatever its writes did.
            d.lib().SetKeyMode(n - 1);
            return int{kExitOk};
        }};
    }
    if (name == "key") {
        // The table is w[2], the same word as v. The parse allows tables 1-3, and the closure
        // narrows that to the device's profile count.
        const auto table = parse_decimal(w[2], 1, 3, "key table", error);
        const auto key = table ? parse_decimal(w[3], 1, kKeysPerTable, "key", error) : std::nullopt;
        if (!key) {
            return std::nullopt;
        }
        std::array<uint8_t, 4> bytes{};
        for (int i = 0; i < 4; ++i) {
            // Each byte is hexadecimal from 00 to FF, and the error names which of B0 to B3 was
            // wrong.
            const auto b = parse_hex(w[4 + i], 0xFF, "byte B" + std::to_string(i), error);
            if (!b) {
                return std::nullopt;
            }
            bytes[i] = static_cast<uint8_t>(*b);
        }
        return Change{[table = *table, key = *key, bytes](DeviceSession& d, const DeviceSnapshot& s,
                                                          std::string& e) {
            if (table > s.profile_count()) {
                return refuse(
                    "this device has " + std::to_string(s.profile_count()) + " key tables", e);
            }
            // Table and key are passed as typed, numbered from 1. dpi, dpi-color and fire-key
            // subtract one instead.
            return sent(d.lib().SetMacroKey(table, key, bytes[0], bytes[1], bytes[2], bytes[3]),
                        "key", e);
        }};
    }
    if (name == "fire-key") {
        // Chained like dpi: each value is parsed only if the previous one parsed, so checking time
        // alone covers all three.
        const auto entry = parse_decimal(w[2], 1, 3, "fire-key entry", error);
        const auto count = entry ? parse_decimal(w[3], 0, 255, "count", error) : std::nullopt;
        const auto time = count ? parse_decimal(w[4], 0, 65535, "time", error) : std::nullopt;
        if (!time) {
            return std::nullopt;
        }
        return Change{[entry = *entry, count = *count, time = *time](
                          DeviceSession& d, const DeviceSnapshot&, std::string& e) {
            // The entry number is converted to the 0-based index the export takes.
            return sent(d.lib().SetFireKeyData(entry - 1, count, time), "fire key", e);
        }};
    }
    // Every name in kSettings has a branch above, so this is reached only if the table gains a
    // name without one.
    error = "unknown setting";
    return std::nullopt;
}

}  // namespace

int run_set(ToolContext& tool) {
    const CommandLine& line = tool.line();
    // "set" on its own lists every setting.
    if (line.words.size() < 2) {
        return fail(kExitUsageError, "set needs a setting:" + settings_list());
    }
    const Setting* setting = nullptr;
    // Names in the table are unique, so the missing break changes nothing.
    for (const Setting& s : kSettings) {
        if (line.words[1] == s.name) {
            setting = &s;
        }
    }
    if (setting == nullptr) {
        return fail(kExitUsageError,
                    "unknown setting \"" + line.words[1] + "\"; settings:" + settings_list());
    }
    // Too many or too few words both print the setting's own usage line.
    if (line.words.size() != static_cast<size_t>(2 + setting->value_count)) {
        return fail(kExitUsageError, "usage: quollctl set " + std::string(setting->usage));
    }
    std::string error;
    // options is padded with empty entries after the used ones, so counting the non-empty entries
    // gives the prefix to pass on. "lighting" passes 2, "dpi" and "dpi-color" pass 1, and the rest
    // pass 0.
    const size_t option_count = std::count_if(setting->options.begin(), setting->options.end(),
                                              [](std::string_view o) { return !o.empty(); });
    if (!only_options(line, std::span(setting->options.data(), option_count), error)) {
        return fail(kExitUsageError, error);
    }
    const auto change = parse_setting(*setting, line, error);
    if (!change) {
        return fail(kExitUsageError, error);
    }

    int layout = 0;
    // Setters send whole cached blocks, so the caches must hold what the
    // device holds before anything is changed.
    std::optional<DeviceSession> session = tool.open_and_read(layout);
    if (!session) {
        return kExitDeviceError;
    }
    const QuollLibrary* lib = &session->lib();
    // The snapshot is taken from the caches just read, before any change, and is what the closure
    // checks against.
    const DeviceSnapshot snapshot = take_snapshot(*lib, layout);
    const int code = (*change)(*session, snapshot, error);
    if (code != kExitOk) {
        return fail(code, error);
    }
    // What the next program to read the device will see.
    if (session->read(layout) != DeviceSession::ReadResult::Ok) {
        return fail(kExitDeviceError,
                    "the device's configuration does not read back intact after the change");
    }
    return kExitOk;
}

}  // namespace quollctl
