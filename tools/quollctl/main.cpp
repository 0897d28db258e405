// quollctl: configures Quoll mice from the command line through the exported
// functions of the HalvaneIT_Quoll device library.
#include <cstdio>
#include <string_view>

#include "commands.h"

#ifndef QUOLLCTL_VERSION
// Fallback version printed by --version when the build does not define QUOLLCTL_VERSION.
#define QUOLLCTL_VERSION "0.0.0"
#endif

namespace {

using namespace quollctl;

// This text is a printf format. The two %04x conversions in the Options section receive the
// default VID and PID, so a literal percent sign added anywhere here must be written as %%.
constexpr const char* kUsage =
    "Usage: quollctl [--vid VID] [--pid PID] COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  list [--json]                  Quoll interfaces with the VID and PID\n"
    "  show [--json]                  the whole configuration of the device\n"
    "  set SETTING VALUE...           change one setting:\n"
    "      dpi-count N                  number of DPI levels in use, 1-8\n"
    "      dpi-level N                  current DPI level, 1 to the count\n"
    "      dpi STEP --level L           step 0-15 of DPI level L (1-8)\n"
    "      dpi-color RRGGBB --level L   colour of DPI level L\n"
    "      report-rate 125|250|500|1000 (the device restarts)\n"
    "      lighting EFFECT [--speed 0-7] [--direction 0|1]\n"
    "                                   EFFECT 0-6 or breathing, colourful, rainbow,\n"
    "                                   flow, waltz, seasons, off\n"
    "      led on|off                   switch the LEDs\n"
    "      profile N                    active profile, 1-3 (1-2 on the strip layout)\n"
    "      key TABLE KEY B0 B1 B2 B3    key 1-12 of key table TABLE; bytes in hex\n"
    "      fire-key ENTRY COUNT TIME    fire-key entry 1-3, count 0-255, time 0-65535\n"
    "  save FILE                      write the device's 2048-byte image to FILE\n"
    "  load FILE [--force]            write a 2048-byte image to the device (the\n"
    "                                 device restarts); --force skips the checks\n"
    "  macro list [--json]            the macros the device holds\n"
    "  macro add NAME FILE.hex [--record N]\n"
    "                                 upload record N (default 1) of a macro file\n"
    "  macro delete INDEX [--force]   delete a macro (1 = the first); --force even\n"
    "                                 when keys are assigned to it\n"
    "  watch [--json]                 print profile and DPI changes made on the\n"
    "                                 mouse until Ctrl-C\n"
    "\n"
    "Options:\n"
    "  --vid VID, --pid PID           device IDs in hexadecimal (default "
    "%04x:%04x)\n"
    "  --help, --version\n"
    "\n"
    "Profiles, DPI levels, key tables, keys, fire-key entries and macros are\n"
    "numbered from 1. VORTELIN_VHID_DIR selects the virtual HID bus.\n"
    "Exit status: 0 success, 1 device error, 2 usage error.\n";

// Fills in the build's default IDs. Output goes to stdout for --help and to stderr next to usage
// errors.
void usage(FILE* to) {
    std::fprintf(to, kUsage, QUOLLCTL_DEFAULT_VID, QUOLLCTL_DEFAULT_PID);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    // argv[0] is skipped. A parse failure prints the parser's message and then the usage text, and
    // exits with the usage-error status.
    if (!parse_command_line(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
        fail(kExitUsageError, error);
        usage(stderr);
        return kExitUsageError;
    }
    // --help and --version are handled before a command word is required, so "quollctl --help"
    // alone succeeds. When both are given, --help wins.
    if (line.has("--help")) {
        usage(stdout);
        return kExitOk;
    }
    if (line.has("--version")) {
        std::printf("quollctl %s\n", QUOLLCTL_VERSION);
        return kExitOk;
    }
    // With no command word the usage text is printed on stderr with no message of its own.
    if (line.words.empty()) {
        usage(stderr);
        return kExitUsageError;
    }

    // Each ID starts from the build default. parse_hex caps each one at 0xFFFF, so the later
    // uint16_t casts cannot truncate; for example "--vid 1a2b" gives 0x1A2B.
    int vid = QUOLLCTL_DEFAULT_VID, pid = QUOLLCTL_DEFAULT_PID;
    if (const auto text = line.option("--vid")) {
        const auto value = parse_hex(*text, 0xFFFF, "VID", error);
        if (!value) {
            return fail(kExitUsageError, error);
        }
        vid = *value;
    }
    if (const auto text = line.option("--pid")) {
        const auto value = parse_hex(*text, 0xFFFF, "PID", error);
        if (!value) {
            return fail(kExitUsageError, error);
        }
        pid = *value;
    }

    // The command word is copied out first because line is moved into ToolContext on the next line
    // and must not be read afterwards.
    const std::string command = line.words[0];
    ToolContext tool(std::move(line), static_cast<uint16_t>(vid), static_cast<uint16_t>(pid),
                     executable_folder());
    struct Entry {
        std::string_view name;
        int (*run)(ToolContext&);
    };
    // Dispatch is an exact match on the first word. Each run function checks its own arguments and
    // options and returns the process exit status directly.
    constexpr Entry kCommands[] = {{"list", run_list},  {"show", run_show}, {"set", run_set},
                                   {"save", run_save},  {"load", run_load}, {"macro", run_macro},
                                   {"watch", run_watch}};
    for (const Entry& entry : kCommands) {
        if (command == entry.name) {
            return entry.run(tool);
        }
    }
    // An unrecognised command is a usage error and is followed by the full usage text.
    fail(kExitUsageError, "unknown command \"" + command + "\"");
    usage(stderr);
    return kExitUsageError;
}
