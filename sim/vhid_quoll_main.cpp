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
#include "simulated_quoll.h"
#include "stdin_commands.h"

namespace {

using quoll::sim::parse_number;

using quoll::sim::Layout;
using quoll::sim::parse_number;
using quoll::sim::SimulatedQuoll;
using quoll::sim::SimulatedQuollOptions;

const char kUsage[] =
    "usage: vhid-quoll [options]\n"
    "Plays one Quoll mouse on the virtual HID bus: NAME.0.sock (pointer) and\n"
    "NAME.1.sock (configuration) in DIR. Prints 'ready' once both exist.\n"
    "\n"
    "  --dir DIR            socket directory (default: $VORTELIN_VHID_DIR)\n"
    "  --name NAME          socket base name (default: quoll)\n"
    "  --vid N, --pid N     vendor and product ID (default: 0x3151, 0x4010)\n"
    "  --product NAME       product name announced to hosts\n"
    "  --layout classic|strip\n"
    "  --identify HEX6      the three identify bytes, e.g. 453a80\n"
    "  --image FILE         2048-byte image: loaded at start, created from the\n"
    "                       default image when missing, saved on every change\n"
    "  --restart-delay MS   time unplugged after a reset (default: 300)\n"
    "  --refuse-every N     refuse every Nth feature report\n"
    "  --drop-every N       throw away every Nth data report of a transfer\n"
    "  --never-return       after a reset, stay unplugged\n"
    "  --trace FILE         append every frame, both ways, in hex\n"
    "  --help\n"
    "\n"
    "Commands on stdin, one per line: unplug, plug, profile N (0-2),\n"
    "dpi N (1-8), quit. End of input quits too.\n";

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

// Fills the options from the command line; prints the problem and returns
// false on a bad one.
bool parse_arguments(int argc, char** argv, SimulatedQuollOptions& o, bool& help) {
    if (const char* env = std::getenv("VORTELIN_VHID_DIR")) o.dir = env;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inline_value;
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

        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        } else if (arg == "--never-return") {
            o.never_return = true;
            continue;
        }
        auto v = value();
        if (!v) return fail("needs a value");
        if (auto problem = quoll::sim::take_common_option(
                arg, *v,
                {o.dir, o.name, o.vendor_id, o.product_id, o.product_name, o.image_file, o.faults})) {
            if (!problem->empty()) return fail(problem->c_str());
        } else if (arg == "--layout") {
            if (*v == "classic")
                o.layout = Layout::Classic;
            else if (*v == "strip")
                o.layout = Layout::Strip;
            else
                return fail("expects classic or strip");
        } else if (arg == "--identify") {
            o.identify = parse_identify(*v);
            if (!o.identify) return fail("expects six hex digits");
        } else if (arg == "--restart-delay") {
            auto n = parse_number(*v, 0, 3'600'000);
            if (!n) return fail("expects milliseconds");
            o.restart_delay = std::chrono::milliseconds(*n);
        } else if (arg == "--trace") {
            o.trace_file = *v;
        } else {
            std::fprintf(stderr, "vhid-quoll: unknown option %s\n%s", arg.c_str(), kUsage);
            return false;
        }
    }
    if (o.dir.empty()) {
        std::fprintf(stderr, "vhid-quoll: no --dir and no VORTELIN_VHID_DIR\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SimulatedQuollOptions options;
    options.keep_logs = false;
    bool help = false;
    if (!parse_arguments(argc, argv, options, help)) return 2;
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

}
