// vhid-plenn: one Plenn keyboard on the virtual HID bus, driven from stdin.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "command_input.h"
#include "platform/atomic_file.h"
#include "simulated_plenn.h"
#include "stdin_commands.h"

namespace {

using plenn::sim::SimulatedPlenn;
using plenn::sim::SimulatedPlennOptions;
using quoll::sim::parse_number;

// The image is 2048 bytes; --write-default writes the factory image and exits.
const char kUsage[] =
    "usage: vhid-plenn [options]\n"
    "Plays one Plenn keyboard on the virtual HID bus: NAME.0.sock (keys) and\n"
    "NAME.1.sock (configuration) in DIR. Prints 'ready' once both exist.\n"
    "\n"
    "  --dir DIR            socket directory (default: $VORTELIN_VHID_DIR)\n"
    "  --name NAME          socket base name (default: plenn)\n"
    "  --vid N, --pid N     vendor and product ID (default: 0x3151, 0x4001)\n"
    "  --product NAME       product name announced to hosts\n"
    "  --image FILE         2048-byte memory image: loaded at start, created\n"
    "                       from the factory settings when missing, saved on\n"
    "                       every change\n"
    "  --write-default FILE write the factory image to FILE and exit\n"
    "  --help\n";

const char kCommands[] =
    "\n"
    "Commands on stdin, one per line: unplug, plug, profile N (0-1), quit.\n"
    "End of input quits too.\n";

void print_usage(FILE* to) {
    std::fputs(kUsage, to);
    std::fputs(quoll::sim::kCommonOptionsHelp, to);
    std::fputs(kCommands, to);
}

// Run is the default. Help and WriteDefault both finish before any device or socket is made.
enum class Action { Run, Help, WriteDefault };

// Fills the options from the command line; prints the problem and returns
// false on a bad one.
bool parse_arguments(int argc, char** argv, SimulatedPlennOptions& o, Action& action,
                     std::string& default_file) {
    // Read first, so a later --dir overrides the environment.
    if (const char* env = std::getenv("VORTELIN_VHID_DIR")) o.dir = env;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --help ends parsing at once; the arguments after it are not checked.
        if (arg == "--help" || arg == "-h") {
            action = Action::Help;
            return true;
        }
        // The value lambda advances i, so an option's value is not taken for the next option.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 < argc) return std::string(argv[++i]);
            return std::nullopt;
        };
        if (auto problem = quoll::sim::take_common_option(
                arg, value,
                {o.dir, o.name, o.vendor_id, o.product_id, o.product_name, o.image_file,
                 o.faults, o.restart_delay, o.never_return, o.trace_file})) {
            // An empty problem means the common option was taken and parsing moves on.
            if (problem->empty()) continue;
            std::fprintf(stderr, "vhid-plenn: %s: %s\n", arg.c_str(), problem->c_str());
            return false;
        }
        // Parsing continues after --write-default; when it is given twice, the last file wins.
        if (arg == "--write-default") {
            auto file = value();
            if (!file) {
                std::fprintf(stderr, "vhid-plenn: %s needs a value\n", arg.c_str());
                return false;
            }
            action = Action::WriteDefault;
            default_file = *file;
        } else {
            std::fprintf(stderr, "vhid-plenn: unknown option %s\n", arg.c_str());
            print_usage(stderr);
            return false;
        }
    }
    // Only a run needs a socket directory.
    if (action == Action::Run && o.dir.empty()) {
        std::fprintf(stderr, "vhid-plenn: no --dir and no VORTELIN_VHID_DIR\n");
        return false;
    }
    return true;
}

// Runs one stdin command; false = quit.
bool run_command(const std::string& line, SimulatedPlenn& keyboard) {
    // At most three words are read; any third word means the line had too many.
    std::istringstream in(line);
    std::string word, number, extra;
    in >> word >> number >> extra;
    // A blank or whitespace-only line is ignored.
    if (word.empty()) return true;
    // The number is parsed whatever the word is. parse_number rejects an empty string, so a
    // missing number leaves profile empty. Valid profiles run from 0 to kProfiles - 1.
    const auto profile = parse_number(number, 0, plenn::map::kProfiles - 1);
    if (!extra.empty()) {
        std::fprintf(stderr, "vhid-plenn: too many words: %s\n", line.c_str());
    } else if (word == "quit" && number.empty()) {
        return false;
    } else if (word == "unplug" && number.empty()) {
        keyboard.unplug();
    } else if (word == "plug" && number.empty()) {
        // A failed plug is reported and the loop goes on.
        if (!keyboard.plug()) std::fprintf(stderr, "vhid-plenn: cannot plug in\n");
    } else if (word == "profile" && profile) {
        keyboard.press_profile_key(static_cast<int>(*profile));
    } else {
        std::fprintf(stderr, "vhid-plenn: unknown command: %s\n", line.c_str());
    }
    // Every line except quit keeps the loop running.
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SimulatedPlennOptions options;
    Action action = Action::Run;
    std::string default_file;
    if (!parse_arguments(argc, argv, options, action, default_file)) return 2;
    if (action == Action::Help) {
        print_usage(stdout);
        return 0;
    }
    if (action == Action::WriteDefault) {
        std::string error;
        // The factory image is built from plenn_defaults, the same settings the usage text says
        // --image starts from.
        const auto image = plenn::sim::build_image(plenn::sim::plenn_defaults());
        if (platform::WriteFileAtomically(default_file, image, error)) return 0;
        std::fprintf(stderr, "vhid-plenn: %s: %s\n", default_file.c_str(), error.c_str());
        return 1;
    }

    // run_command already matches the command signature that play_device expects, so it is passed
    // directly.
    return quoll::sim::play_device<SimulatedPlenn>("vhid-plenn", options, run_command);
}
