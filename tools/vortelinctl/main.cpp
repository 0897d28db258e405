// vortelinctl: lists, shows and changes the settings of every device family
// from the command line, through the same device libraries as the program.
#include <cstdio>
#include <string_view>

#include "command_line.h"
#include "commands.h"
#include "ctl_commands.h"
#include "quoll_library.h"

#ifndef VORTELINCTL_VERSION
// Used when the build defines no version; --version prints it.
#define VORTELINCTL_VERSION "0.0.0"
#endif

namespace {

// Goes to stdout for --help and to stderr after a usage error.
constexpr const char* kUsage =
    "Usage: vortelinctl COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  list [--json]                  every device present: number, family, IDs,\n"
    "                                 active profile\n"
    "  show [DEVICE] [--json]         the settings of one device\n"
    "  set [DEVICE] SETTING VALUE...  change one setting:\n"
    "      profile N                    active profile, from 1\n"
    "      dpi-count N                  DPI levels in use (Quoll, Tarsel, Vimbra)\n"
    "      dpi-level N                  current DPI level\n"
    "      dpi VALUE --level L          DPI step 0-15 (Quoll protocol) or DPI (Corvix)\n"
    "      dpi-color #RRGGBB --level L  colour of DPI level L\n"
    "      report-rate 125|250|500|1000 (Quoll, Tarsel, Vimbra; the device restarts)\n"
    "      lighting EFFECT [--speed S]  lighting effect and speed\n"
    "      key K FUNCTION [--level T]   key K of key table T (default: the active\n"
    "                                   profile's): ctrl+c, f5, mute, left, dpi-up,\n"
    "                                   dpi-down, dpi-cycle, disabled; on Corvix\n"
    "                                   mice three bytes in hexadecimal\n"
    "      key K macro NAME             key K plays the device's macro NAME\n"
    "      fire-key ENTRY COUNT TIME    rapid-fire entry 1-3: count 0-255, time\n"
    "                                   0-65535 (Quoll, Tarsel, Vimbra)\n"
    "      switch NAME on|off           Corvix switch b4cpi, lcpi, firefn or savekey\n"
    "      led-group G B0 B1 B2 B3      Plenn lighting group 1-2, bytes in hexadecimal\n"
    "  export FILE [DEVICE]           write the device's settings to a readable\n"
    "                                 configuration file (JSON)\n"
    "  apply FILE [DEVICE]            check a configuration file whole, then send\n"
    "                                 what differs (DEVICE: the file's family)\n"
    "\n"
    "DEVICE is a family (plenn, corvix, corvix-driver, quoll, tarsel, vimbra) or a\n"
    "number from 'list'; it may be left out when one device is present.\n"
    "VORTELIN_VHID_DIR selects the virtual HID bus.\n"
    "Exit status: 0 success, 1 device error, 2 usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace quollctl;
    set_program_name("vortelinctl");
    CommandLine line;
    std::string error;
    // The program name in argv[0] is skipped. On a parse failure the error line and then the usage
    // text go to stderr, with the usage-error exit.
    if (!parse_command_line(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
        fail(kExitUsageError, error);
        std::fputs(kUsage, stderr);
        return kExitUsageError;
    }
    // --help and --version are checked before any command word, so they work alone and also win
    // over a command given with them.
    if (line.has("--help")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (line.has("--version")) {
        std::printf("vortelinctl %s\n", VORTELINCTL_VERSION);
        return kExitOk;
    }
    // With no command word, only the usage text is printed, with no error line, and the exit is
    // the usage error.
    if (line.words.empty()) {
        std::fputs(kUsage, stderr);
        return kExitUsageError;
    }
    // Refused for every command, because each family's IDs come from the family table.
    if (line.has("--vid") || line.has("--pid")) {
        return fail(kExitUsageError, "--vid and --pid do not apply: each family has its own IDs");
    }
    struct Entry {
        std::string_view name;
        int (*run)(const CommandLine&, const shell::DeviceApi&);
    };
    // The first word must match a name exactly, case included; any further words are left for the
    // command to read.
    constexpr Entry kCommands[] = {
        {"list", vortelinctl::run_list}, {"show", vortelinctl::run_show}, {"set", vortelinctl::run_set},
        {"export", vortelinctl::run_export}, {"apply", vortelinctl::run_apply}};
    for (const Entry& entry : kCommands) {
        if (line.words[0] == entry.name) {
            // Bound once, never unloaded: library threads may run until the end.
            static const shell::DeviceApi* const api = new shell::DeviceApi(executable_folder());
            return entry.run(line, *api);
        }
    }
    // An unknown command prints the error and then the usage text, and exits with the usage error.
    fail(kExitUsageError, "unknown command \"" + line.words[0] + "\"");
    std::fputs(kUsage, stderr);
    return kExitUsageError;
}
