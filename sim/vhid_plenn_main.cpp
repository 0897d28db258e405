// vhid-plenn: one Plenn keyboard on the virtual HID bus, driven from stdin.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/atomic_file.h"
#include "simulated_plenn.h"
#include "stdin_commands.h"

namespace {

using plenn::sim::SimulatedPlenn;
using plenn::sim::SimulatedPlennOptions;
using quoll::sim::parse_number;

const char kUsage[] =
    "usage: vhid-plenn [options]\n"
    "Plays one Plenn keyboard on the virtual HID bus: NAME.0.sock (keys) and\n"
    "NAME.1.sock (configuration) in DIR. Prints 'ready' once both exist.\n"
    "\n"
    "  --dir DIR              socket directory (default: $VORTELIN_VHID_DIR)\n"
    "  --name NAME            socket base name (default: plenn)\n"
    "  --vid N, --pid N       vendor and product ID (default: 0x3151, 0x4001)\n"
    "  --product NAME         product name announced to hosts\n"
    "  --image FILE           2048-byte memory image: loaded at start, created\n"
    "                         from the factory settings when missing, saved on\n"
    "                         every change\n"
    "  --refuse-every N       refuse every Nth feature report\n"
    "  --drop-every N         throw away every Nth data report of a transfer\n"
    "  --unplug-after N       unplug at the Nth feature report, unanswered\n"
    "  --write-default FILE   write the factory image to FILE and exit\n"
    "  --help\n"
    "\n"
    "Commands on stdin, one per line: unplug, plug, profile N (0-1), quit.\n"
    "End of input quits too.\n";

enum class Action { Run, Help, WriteDefault };

// Fills the options from the command line; prints the problem and returns
// false on a bad one.
bool parse_arguments(int argc, char** argv, SimulatedPlennOptions& o, Action& action,
                     std::string& default_file) {
    if (const char* env = std::getenv("VORTELIN_VHID_DIR")) o.dir = env;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            action = Action::Help;
            return true;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "vhid-plenn: %s needs a value\n%s", arg.c_str(), kUsage);
            return false;
        }
        const std::string value = argv[++i];
        auto count = [&](long max) { return parse_number(value, 0, max); };
        bool good = true;
        if (arg == "--dir") {
            o.dir = value;
        } else if (arg == "--name") {
            good = !value.empty() && value.find('/') == std::string::npos;
            o.name = value;
        } else if (arg == "--vid" || arg == "--pid") {
            good = count(0xFFFF).has_value();
            (arg == "--vid" ? o.vendor_id : o.product_id) =
                static_cast<uint16_t>(count(0xFFFF).value_or(0));
        } else if (arg == "--product") {
            o.product_name = value;
        } else if (arg == "--image") {
            o.image_file = value;
        } else if (arg == "--refuse-every" || arg == "--drop-every" || arg == "--unplug-after") {
            good = count(1'000'000'000).has_value();
            const int n = static_cast<int>(count(1'000'000'000).value_or(0));
            if (arg == "--refuse-every") o.faults.refuse_every_nth_report = n;
            if (arg == "--drop-every") o.faults.drop_every_nth_data_report = n;
            if (arg == "--unplug-after") o.unplug_after_reports = n;
        } else if (arg == "--write-default") {
            action = Action::WriteDefault;
            default_file = value;
        } else {
            std::fprintf(stderr, "vhid-plenn: unknown option %s\n%s", arg.c_str(), kUsage);
            return false;
        }
        if (!good) {
            std::fprintf(stderr, "vhid-plenn: %s: bad value %s\n", arg.c_str(), value.c_str());
            return false;
        }
    }
    if (action == Action::Run && o.dir.empty()) {
        std::fprintf(stderr, "vhid-plenn: no --dir and no VORTELIN_VHID_DIR\n");
        return false;
    }
    return true;
}

// Runs one stdin command; false = quit.
bool run_command(const std::string& line, SimulatedPlenn& keyboard) {
    std::istringstream in(line);
    std::string word, number, extra;
    in >> word >> number >> extra;
    if (word.empty()) return true;
    const auto profile = parse_number(number, 0, plenn::map::kProfiles - 1);
    if (!extra.empty()) {
        std::fprintf(stderr, "vhid-plenn: too many words: %s\n", line.c_str());
    } else if (word == "quit" && number.empty()) {
        return false;
    } else if (word == "unplug" && number.empty()) {
        keyboard.unplug();
    } else if (word == "plug" && number.empty()) {
        if (!keyboard.plug()) std::fprintf(stderr, "vhid-plenn: cannot plug in\n");
    } else if (word == "profile" && profile) {
        keyboard.press_profile_key(static_cast<int>(*profile));
    } else {
        std::fprintf(stderr, "vhid-plenn: unknown command: %s\n", line.c_str());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SimulatedPlennOptions options;
    Action action = Action::Run;
    std::string default_file;
    if (!parse_arguments(argc, argv, options, action, default_file)) return 2;
    if (action == Action::Help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (action == Action::WriteDefault) {
        std::string error;
        const auto image = plenn::sim::build_image(plenn::sim::plenn_defaults());
        if (platform::WriteFileAtomically(default_file, image, error)) return 0;
        std::fprintf(stderr, "vhid-plenn: %s: %s\n", default_file.c_str(), error.c_str());
        return 1;
    }

    return quoll::sim::play_device<SimulatedPlenn>("vhid-plenn", options, run_command);
}
