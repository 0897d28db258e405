// vhid-quoll: one Quoll mouse on the virtual HID bus, driven from stdin.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "command_input.h"
#include "family_default_image.h"
#include "simulated_quoll.h"
#include "stdin_commands.h"

namespace {

using quoll::sim::Layout;
using quoll::sim::parse_number;
using quoll::sim::SimFamily;
using quoll::sim::SimulatedQuoll;
using quoll::sim::SimulatedQuollOptions;

// Tarsel and Vimbra fix the layout; only a Quoll mouse accepts --layout.
const char kUsage[] =
    "usage: vhid-quoll [options]\n"
    "Plays one mouse of the Quoll protocol on the virtual HID bus: NAME.0.sock\n"
    "(pointer) and NAME.1.sock (configuration) in DIR. Prints 'ready' once both\n"
    "exist.\n"
    "\n"
    "  --family quoll|tarsel|vimbra\n"
    "                       the controller family (default: quoll); Tarsel\n"
    "                       has the classic layout, Vimbra the strip layout\n"
    "  --dir DIR            socket directory (default: $VORTELIN_VHID_DIR)\n"
    "  --name NAME          socket base name (default: the family's, e.g. quoll)\n"
    "  --vid N, --pid N     vendor and product ID (default: 0x3151, 0x4010)\n"
    "  --product NAME       product name announced to hosts\n"
    "  --layout classic|strip   (Quoll only)\n"
    "  --identify HEX6      the three identify bytes, e.g. 453a80\n"
    "  --image FILE         2048-byte image: loaded at start, created from the\n"
    "                       default image when missing, saved on every change\n"
    "  --help\n";

const char kCommands[] =
    "\n"
    "Commands on stdin, one per line: unplug, plug, profile N (0-2; Vimbra 0-1),\n"
    "dpi N (1-8), quit. End of input quits too.\n";

void print_usage(FILE* to) {
    std::fputs(kUsage, to);
    std::fputs(quoll::sim::kCommonOptionsHelp, to);
    std::fputs(kCommands, to);
}

// What the command line chose beyond the simulator's own options.
struct Choices {
    // Records which settings the user gave, so apply_family overwrites only the rest.
    SimFamily family = SimFamily::Quoll;
    bool name_given = false;
    bool layout_given = false;
    bool identify_given = false;
    bool product_given = false;
};

// The text must be exactly six characters, and each pair is parsed as a 0x-prefixed number. For
// example, "0a0b0c" gives bytes 10, 11 and 12.
std::optional<std::array<uint8_t, 3>> parse_identify(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    std::array<uint8_t, 3> bytes{};
    for (size_t i = 0; i < 3; ++i) {
        auto v = parse_number("0x" + std::string(text.substr(2 * i, 2)), 0, 255);
        if (!v) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(*v);
    }
    return bytes;
}

// A Tarsel or Vimbra mouse: its own layout, identify answer, sockets,
// product name and default image; whatever the command line set itself
// stays. A Quoll mouse keeps the simulator's defaults.
bool apply_family(SimulatedQuollOptions& o, const Choices& chosen) {
    // A Quoll mouse keeps every option as parsed, including any --layout.
    if (chosen.family == SimFamily::Quoll) return true;
    const quoll::sim::FamilyTraits& traits = quoll::sim::family_traits(chosen.family);
    // Giving the family's own layout is accepted; only a different one is refused.
    if (chosen.layout_given && o.layout != *traits.layout) {
        std::fprintf(stderr, "vhid-quoll: a %s mouse has one layout; leave out --layout\n",
                     traits.name);
        return false;
    }
    o.layout = *traits.layout;
    if (!chosen.name_given) o.name = traits.name;
    if (!chosen.product_given) o.product_name = traits.product_name;
    // The identify answer depends on both the family and the final layout.
    if (!chosen.identify_given)
        o.identify = quoll::sim::family_identify_answer(chosen.family, o.layout);
    // The image is always replaced with the family's configuration 1. It uses the VID and PID
    // already parsed, which is why this step runs only after the whole command line.
    o.image = quoll::sim::family_default_image(chosen.family, o.layout, 1, o.vendor_id,
                                               o.product_id);
    return true;
}

// Fills the options from the command line; prints the problem and returns
// false on a bad one.
bool parse_arguments(int argc, char** argv, SimulatedQuollOptions& o, Choices& chosen,
                     bool& help) {
    if (const char* env = std::getenv("VORTELIN_VHID_DIR")) o.dir = env;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inline_value;
        // Supports "--option=value" for arguments beginning with "--". The name is cut at '=' so
        // comparisons see the bare option, and value() then returns the inline part instead of the
        // next argument.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inline_value) return inline_value;
            if (i + 1 < argc) return std::string(argv[++i]);
            return std::nullopt;
        };
        auto fail = [&](const char* what) {
            std::fprintf(stderr, "vhid-quoll: %s: %s\n", arg.c_str(), what);
            return false;
        };

        // The check runs after splitting, so "--help=x" also counts as help.
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        }
        if (auto problem = quoll::sim::take_common_option(
                arg, value,
                {o.dir, o.name, o.vendor_id, o.product_id, o.product_name, o.image_file,
                 o.faults, o.restart_delay, o.never_return, o.trace_file})) {
            // --name and --product are recorded so that apply_family keeps them.
            if (!problem->empty()) return fail(problem->c_str());
            if (arg == "--name") chosen.name_given = true;
            if (arg == "--product") chosen.product_given = true;
            continue;
        }
        // Each option left after the common ones takes exactly one value.
        auto v = value();
        if (!v) return fail("needs a value");
        if (arg == "--family") {
            auto family = quoll::sim::family_from_name(*v);
            if (!family) return fail("expects quoll, tarsel or vimbra");
            chosen.family = *family;
        } else if (arg == "--layout") {
            chosen.layout_given = true;
            if (*v == "classic")
                o.layout = Layout::Classic;
            else if (*v == "strip")
                o.layout = Layout::Strip;
            else
                return fail("expects classic or strip");
        } else if (arg == "--identify") {
            o.identify = parse_identify(*v);
            if (!o.identify) return fail("expects six hex digits");
            chosen.identify_given = true;
        } else {
            std::fprintf(stderr, "vhid-quoll: unknown option %s\n", arg.c_str());
            print_usage(stderr);
            return false;
        }
    }
    // This tool has no write-only mode, so a socket directory is always required.
    if (o.dir.empty()) {
        std::fprintf(stderr, "vhid-quoll: no --dir and no VORTELIN_VHID_DIR\n");
        return false;
    }
    // The family is applied last so that it sees every other option.
    return apply_family(o, chosen);
}

}  // namespace

int main(int argc, char** argv) {
    SimulatedQuollOptions options;
    // Unlike the SimulatedQuollOptions default, this tool keeps neither the firmware's report log
    // nor its register-write log.
    options.keep_logs = false;
    Choices chosen;
    bool help = false;
    if (!parse_arguments(argc, argv, options, chosen, help)) return 2;
    if (help) {
        print_usage(stdout);
        return 0;
    }

    // The profile count comes from the chosen family and is captured by value, because the lambda
    // runs once per line.
    const int profiles = quoll::sim::family_traits(chosen.family).profiles;
    return quoll::sim::play_device<SimulatedQuoll>(
        "vhid-quoll", options, [profiles](const std::string& line, SimulatedQuoll& mouse) {
            // Eight DPI levels. The typed level goes to press_dpi_button unchanged, unlike the
            // Corvix tool's shift by one.
            const quoll::sim::MouseCommands commands{
                "vhid-quoll",
                profiles,
                8,
                [&] { mouse.unplug(); },
                [&] { return mouse.plug(); },
                [&](int profile) { mouse.press_profile_button(profile); },
                [&](int level) { mouse.press_dpi_button(level); }};
            return quoll::sim::run_mouse_command(line, commands);
        });
}
