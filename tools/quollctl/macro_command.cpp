/*
 * Carries out 'macro list', 'macro add' and 'macro delete'. Arguments are checked before the
 * device is opened. Add and delete then work from one snapshot of macros and key tables, change
 * the device through the library, and read the macro list back. They also compare the memory read
 * back with every listed macro's header and events. Deleting moves later macros to lower
 * addresses, so key slots that named them by address are pointed at their new addresses.
 */
#include <cctype>
#include <map>
#include <optional>

#include "commands.h"
#include "image_write_check.h"
#include "device_snapshot.h"
#include "macro_file.h"
#include "snapshot_report.h"

namespace quollctl {

namespace {

// Macro area sizes in bytes per layout; each macro takes a 16-byte header plus its event bytes, as
// used_bytes counts them.
constexpr int kMacroAreaClassic = 512;
constexpr int kMacroAreaStrip = 424;
constexpr int kMacroHeaderSize = 16;

// Bytes the listed macros occupy, e.g. two macros with 10 and 4 event bytes use 16+10+16+4 = 46.
int used_bytes(const std::vector<DeviceMacro>& macros) {
    int total = 0;
    for (const DeviceMacro& m : macros) {
        total += kMacroHeaderSize + static_cast<int>(m.events.size());
    }
    return total;
}

// Compared byte by byte after tolower, so names that differ only in letter case count as the same.
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string hex4(int value) {
    char buffer[8];
    // Only the low 16 bits are shown, e.g. 0x1A2B0 prints as "0xA2B0".
    std::snprintf(buffer, sizeof buffer, "0x%04X", value & 0xFFFF);
    return buffer;
}

// The macro area keeps no checksum: only the memory read back shows whether
// the controller stored every data report of the area it was sent. Every
// macro the library lists now must be in the device, header and events.
int check_macros_stored(const QuollLibrary& lib, const std::vector<DeviceMacro>& macros,
                        const std::string& advice) {
    std::vector<quoll::WrittenBytes> regions;
    for (const DeviceMacro& m : macros) {
        // The header lies just before the events: a macro whose events start at 0x0030 has its
        // header at 0x0020.
        const auto header_at = static_cast<size_t>(m.address - kMacroHeaderSize);
        regions.push_back({header_at, m.header});
        regions.push_back({static_cast<size_t>(m.address), m.events});
    }
    const quoll::ImageWriteCheck check = quoll::check_written_bytes(
        [&lib](std::span<uint8_t, quoll::kCheckedImageSize> out) {
            // The image is read back through SaveConfiguration; a nonzero return makes the lambda
            // report failure.
            return lib.SaveConfiguration(out.data()) == 0;
        },
        regions);
    if (check.outcome == quoll::ImageWriteCheck::Outcome::Unreadable) {
        return fail(kExitDeviceError, "cannot read the macros back to check them; " + advice);
    }
    if (!check.same()) {
        return fail(kExitDeviceError, "the device did not store the macros as sent (byte " +
                                          std::to_string(check.first_difference) + " differs); " +
                                          advice);
    }
    return kExitOk;
}

struct NewMacro {
    std::array<uint8_t, 16> header{};
    std::string name;
    std::vector<uint8_t> events;
};

// Everything about the macro that can be refused without the device.
std::optional<NewMacro> new_macro(const CommandLine& line, std::string& error) {
    NewMacro m;
    m.name = line.words[2];
    const std::string& file = line.words[3];
    // The name is refused when it is empty or when make_macro_header cannot build a header from
    // it.
    if (m.name.empty() || !make_macro_header(m.name, m.header)) {
        error = "a macro name has 1 to 8 characters, not \"" + m.name + "\"";
        return std::nullopt;
    }
    int record = 1;
    if (const auto text = line.option("--record")) {
        // --record picks a record counted from 1; without it the first record is used.
        const auto n = parse_decimal(*text, 1, 1000000, "record", error);
        if (!n) {
            return std::nullopt;
        }
        record = *n;
    }
    const auto records = read_macro_file(file, error);
    if (!records) {
        return std::nullopt;
    }
    // record is at least 1, so only the upper bound needs checking; a file with no whole record
    // has zero records and fails here.
    if (record > static_cast<int>(records->size())) {
        error = file + " has " + std::to_string(records->size()) + " macro records";
        return std::nullopt;
    }
    m.events = (*records)[record - 1].events;
    // Empty events mean record_events found no terminator in that record's field.
    if (m.events.empty()) {
        error = file + ": macro record " + std::to_string(record) + " has no end mark";
        return std::nullopt;
    }
    return m;
}

int macro_add(const NewMacro& m, DeviceSession& session, const DeviceSnapshot& s) {
    for (size_t i = 0; i < s.macros.size(); ++i) {
        if (same_name(s.macros[i].name, m.name)) {
            return fail(kExitUsageError, "the device already holds a macro \"" + s.macros[i].name +
                                             "\" (macro " + std::to_string(i + 1) + ")");
        }
    }
    // E.g. on a classic layout with 480 bytes used, a macro of 17 event bytes needs 33 and 480+33
    // = 513 exceeds 512, so it is refused.
    const int capacity = s.classic() ? kMacroAreaClassic : kMacroAreaStrip;
    const int needed = kMacroHeaderSize + static_cast<int>(m.events.size());
    if (used_bytes(s.macros) + needed > capacity) {
        return fail(kExitUsageError, "the macro needs " + std::to_string(needed) +
                                         " bytes but the device has " +
                                         std::to_string(capacity - used_bytes(s.macros)) + " left");
    }
    // Index -1 is passed for an add; the list read back must then be exactly one entry longer.
    if (session.lib().SetMacroData(-1, m.header.data(), m.events.data(),
                                   static_cast<int>(m.events.size())) != 0) {
        return fail(kExitDeviceError, "the device did not take the macro");
    }
    // The new macro is taken to be the last entry of the list read back, as the advice and the
    // output below assume.
    const auto now = read_device_macros(session.lib());
    if (now.size() != s.macros.size() + 1) {
        return fail(kExitDeviceError, "the macro does not appear in the device's macro list");
    }
    if (const int code = check_macros_stored(
            session.lib(), now,
            "delete it with 'quollctl macro delete " + std::to_string(now.size()) +
                "' and add it again")) {
        return code;
    }
    // Key slots refer to a macro by this address (type 10, address high, low).
    print("macro " + std::to_string(now.size()) + " \"" + now.back().name + "\" at address " +
          hex4(now.back().address) + "\n");
    return kExitOk;
}

// Key slots that name a macro by the address of its events.
std::vector<std::string> slots_using(const DeviceSnapshot& s, int address) {
    std::vector<std::string> slots;
    for (size_t t = 0; t < s.key_tables.size(); ++t) {
        for (int k = 0; k < kKeysPerTable; ++k) {
            const auto& b = s.key_tables[t][k];
            // A type 0x10 slot names a macro by a big-endian address in p1 and p2, e.g. p1 0x01
            // and p2 0x20 give 0x0120.
            if (b[0] == 0x10 && (b[1] << 8 | b[2]) == address) {
                slots.push_back("key table " + std::to_string(t + 1) + " key " +
                                std::to_string(k + 1));
            }
        }
    }
    return slots;
}

int macro_delete(int index, bool force, DeviceSession& session, const DeviceSnapshot& s) {
    // index comes from parse_decimal with a minimum of 1, so only the upper bound is checked.
    if (index > static_cast<int>(s.macros.size())) {
        return fail(kExitUsageError,
                    "the device holds " + std::to_string(s.macros.size()) + " macros");
    }
    // Once deleted, its address soon holds another macro, which such a key
    // would then play.
    const auto users = slots_using(s, s.macros[index - 1].address);
    // With --force the delete goes ahead anyway, and those slots are warned about afterwards.
    if (!users.empty() && !force) {
        std::string list;
        for (const std::string& slot : users) {
            list += (list.empty() ? "" : ", ") + slot;
        }
        return fail(kExitUsageError,
                    "macro " + std::to_string(index) + " is assigned to " + list +
                        "; assign other functions first, or delete it with --force");
    }
    const QuollLibrary& lib = session.lib();
    const uint8_t none[kMacroHeaderSize] = {};
    // Deletion is requested with the macro's zero-based index, an empty header and no event bytes.
    if (lib.SetMacroData(index - 1, none, none, 0) != 0) {
        return fail(kExitDeviceError, "the device did not delete the macro");
    }
    const auto now = read_device_macros(lib);
    if (now.size() + 1 != s.macros.size()) {
        return fail(kExitDeviceError, "the device's macro list did not shrink");
    }

    // The macros behind the deleted one moved forward; key slots that named
    // them by address would otherwise play whatever lies there now.
    std::map<int, int> moved;
    // Old macro i sits at i-1 in the new list; deleting macro 2 of 4 compares old entries 2 and 3
    // with new entries 1 and 2.
    for (size_t i = static_cast<size_t>(index); i < s.macros.size(); ++i) {
        if (s.macros[i].address != now[i - 1].address) {
            // Keyed by old address so that a slot's current p1:p2 looks up its new address
            // directly.
            moved[s.macros[i].address] = now[i - 1].address;
        }
    }
    // code holds the last failing slot's exit code, while the loop keeps repointing every other
    // slot.
    int code = kExitOk;
    for (const std::string& slot : users) {
        fail(kExitOk, "warning: " + slot + " still names the deleted macro's address");
    }
    for (size_t t = 0; t < s.key_tables.size(); ++t) {
        for (int k = 0; k < kKeysPerTable; ++k) {
            const auto& b = s.key_tables[t][k];
            // Only type 0x10 slots are looked up; any other slot, or an address not moved, is
            // skipped.
            const auto it = b[0] == 0x10 ? moved.find(b[1] << 8 | b[2]) : moved.end();
            if (it == moved.end()) {
                continue;
            }
            // Table and key are passed counting from 1; the new address is split into high and low
            // bytes, and p3 is kept as it was.
            if (lib.SetMacroKey(static_cast<int>(t + 1), k + 1, 0x10, it->second >> 8,
                                it->second & 0xFF, b[3]) != 0) {
                code = fail(kExitDeviceError, "cannot point key table " + std::to_string(t + 1) +
                                                  " key " + std::to_string(k + 1) +
                                                  " at its moved macro");
            }
        }
    }
    // The later macros were written again at new addresses: check them too.
    const int stored = check_macros_stored(
        lib, now, "see 'quollctl macro list' and add again what is missing or wrong");
    // A failed slot write outranks the storage check's result, though the check has still run and
    // reported.
    return code != kExitOk ? code : stored;
}

}  // namespace

int run_macro(ToolContext& tool) {
    const CommandLine& line = tool.line();
    std::string error;
    const std::string sub = line.words.size() > 1 ? line.words[1] : "";
    // Each subcommand is recognised only with its exact number of words.
    const bool list = sub == "list" && line.words.size() == 2;
    const bool add = sub == "add" && line.words.size() == 4;
    const bool remove = sub == "delete" && line.words.size() == 3;
    if (!list && !add && !remove) {
        return fail(kExitUsageError,
                    "usage: quollctl macro list | macro add NAME FILE.hex [--record N] | "
                    "macro delete INDEX [--force]");
    }
    // Each subcommand accepts a single option, so for example --force is refused on add.
    if (!only_options(line,
                      list  ? std::initializer_list<std::string_view>{"--json"}
                      : add ? std::initializer_list<std::string_view>{"--record"}
                            : std::initializer_list<std::string_view>{"--force"},
                      error)) {
        return fail(kExitUsageError, error);
    }
    std::optional<NewMacro> macro;
    std::optional<int> index;
    // The macro and the index are both checked before any device session is opened.
    if (add && !(macro = new_macro(line, error))) {
        return fail(kExitUsageError, error);
    }
    if (remove && !(index = parse_decimal(line.words[2], 1, 1000000, "macro index", error))) {
        return fail(kExitUsageError, error);
    }
    int layout = 0;
    std::optional<DeviceSession> session = tool.open_and_read(layout);
    if (!session) {
        return kExitDeviceError;
    }
    const QuollLibrary* lib = &session->lib();
    if (list) {
        const auto macros = read_device_macros(*lib);
        print(tool.json() ? macros_json(macros) : macros_text(macros));
        return kExitOk;
    }
    // Taken once before any change; add and delete compare the device's later state with it.
    const DeviceSnapshot snapshot = take_snapshot(*lib, layout);
    return add ? macro_add(*macro, *session, snapshot)
               : macro_delete(*index, line.has("--force"), *session, snapshot);
}

}  // namespace quollctl
