// vhid-corvix: one Corvix mouse (or a driver-mode one) on the virtual HID
// bus, driven from stdin; also writes the families' default configuration
// files.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "command_input.h"
#include "corvix_default_image.h"
#include "platform/atomic_file.h"
#include "simulated_corvix.h"

namespace {

using quoll::sim::parse_number;
using quoll::sim::SimulatedCorvix;
using quoll::sim::SimulatedCorvixOptions;

// The default image for --image comes from configuration 1; --write-default can pick any of the
// three.
const char kUsage[] =
    "usage: vhid-corvix [options]\n"
    "       vhid-corvix [--family F] --write-default N FILE\n"
    "Plays one Corvix mouse on the virtual HID bus: NAME.0.sock (pointer) and\n"
    "NAME.1.sock (configuration) in DIR. Prints 'ready' once both exist.\n"
    "\n"
    "  --family corvix|driver  2048-byte memory with button reports, or the\n"
    "                       driver mode's 40960 bytes (default: corvix)\n"
    "  --dir DIR            socket directory (default: $VORTELIN_VHID_DIR)\n"
    "  --name NAME          socket base name (default: corvix, corvix-driver)\n"
    "  --vid N, --pid N     vendor and product ID (default: 0x3151, 0x4002)\n"
    "  --product NAME       product name announced to hosts\n"
    "  --image FILE         memory image: loaded at start, created from default\n"
    "                       configuration 1 when missing, saved on every change\n"
    "  --write-default N FILE  write default configuration N (1-3) and exit\n"
    "  --help\n";

const char kCommands[] =
    "\n"
    "Commands on stdin, one per line: unplug, plug, profile N (0-1),\n"
    "dpi N (1-7), quit. End of input quits too.\n";

void print_usage(FILE* to) {
    std::fputs(kUsage, to);
    std::fputs(quoll::sim::kCommonOptionsHelp, to);
    std::fputs(kCommands, to);
}

// name_given lets the driver family rename the sockets only when --name was absent. write_default
// stays 0 for a normal run; 1 to 3 means write that configuration and exit.
struct Arguments {
    SimulatedCorvixOptions options;
    bool name_given = false;
    int write_default = 0;
    std::string default_file;
    bool help = false;
};

// Fills the arguments from the command line; prints the problem and returns
// false on a bad one.
bool parse_arguments(int argc, char** argv, Arguments& a) {
    SimulatedCorvixOptions& o = a.options;
    // The environment variable is read before the loop, so a --dir on the command line overwrites
    // it.
    if (const char* env = std::getenv("VORTELIN_VHID_DIR")) o.dir = env;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto fail = [&](const char* what) {
            std::fprintf(stderr, "vhid-corvix: %s: %s\n", arg.c_str(), what);
            return false;
        };
        // --help returns at once: later arguments are not parsed and the missing-directory check
        // is skipped.
        if (arg == "--help" || arg == "-h") {
            a.help = true;
            return true;
        }
        // Taking a value advances i, so the value is never parsed as an option of its own.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 < argc) return std::string(argv[++i]);
            return std::nullopt;
        };
        // take_common_option gives nullopt for an option it does not know, an empty string when it
        // took the option, and otherwise the problem to report.
        if (auto problem = quoll::sim::take_common_option(
                arg, value,
                {o.dir, o.name, o.vendor_id, o.product_id, o.product_name, o.image_file,
                 o.faults, o.restart_delay, o.never_return, o.trace_file})) {
            if (!problem->empty()) return fail(problem->c_str());
            if (arg == "--name") a.name_given = true;
            continue;
        }
        // Each option left after the common ones takes at least one value.
        if (i + 1 >= argc) return fail("needs a value");
        const std::string v = argv[++i];
        if (arg == "--family") {
            if (v == "corvix")
                o.layout = &quoll::corvix::kCorvixLayout;
            else if (v == "driver")
                o.layout = &quoll::corvix::kCorvixDriverLayout;
            else
                return fail("expects corvix or driver");
        } else if (arg == "--write-default") {
            // --write-default consumes two arguments: the configuration number and then the file.
            auto n = parse_number(v, 1, 3);
            if (!n || i + 1 >= argc) return fail("expects 1, 2 or 3 and a file");
            a.write_default = static_cast<int>(*n);
            a.default_file = argv[++i];
        } else {
            std::fprintf(stderr, "vhid-corvix: unknown option %s\n", arg.c_str());
            print_usage(stderr);
            return false;
        }
    }
    // This runs after the loop, so the order of --family and --name on the command line does not
    // matter.
    if (!a.name_given && o.layout == &quoll::corvix::kCorvixDriverLayout) o.name = "corvix-driver";
    // The suffix is added to whatever --product gave too; "--product X --family driver" announces
    // "X (driver)".
    if (o.layout == &quoll::corvix::kCorvixDriverLayout) o.product_name += " (driver)";
    // Writing a default file needs no sockets, so only a normal run requires a directory.
    if (a.write_default == 0 && o.dir.empty()) {
        std::fprintf(stderr, "vhid-corvix: no --dir and no VORTELIN_VHID_DIR\n");
        return false;
    }
    return true;
}

int write_default(const Arguments& a) {
    // The layout is the Corvix one unless --family chose the driver layout.
    const auto image = quoll::sim::default_corvix_image(*a.options.layout, a.write_default);
    std::string error;
    if (!platform::WriteFileAtomically(a.default_file, image, error)) {
        std::fprintf(stderr, "vhid-corvix: %s: %s\n", a.default_file.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    // Exit code 2 means a bad command line, while 1 means a failure after parsing.
    if (!parse_arguments(argc, argv, arguments)) return 2;
    if (arguments.help) {
        print_usage(stdout);
        return 0;
    }
    if (arguments.write_default) return write_default(arguments);

    return quoll::sim::play_device<SimulatedCorvix>(
        "vhid-corvix", arguments.options, [](const std::string& line, SimulatedCorvix& mouse) {
            // A fresh command table is built for each line, with the mouse captured by reference.
            // The profile count comes from the key table count and the DPI levels from kCpiLevels.
            const quoll::sim::MouseCommands commands{
                "vhid-corvix",
                quoll::corvix::map::kKeyTableCount,
                quoll::corvix::map::kCpiLevels,
                [&] { mouse.unplug(); },
                [&] { return mouse.plug(); },
                [&](int profile) { mouse.press_profile_button(profile); },
                [&](int level) { mouse.press_dpi_button(level - 1); }};
            return quoll::sim::run_mouse_command(line, commands);
        });
}
