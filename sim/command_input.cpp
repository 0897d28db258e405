/*
 * Parses the simulators' shared command-line options into the caller's targets and runs
 * single-line commands against a simulated mouse. take_common_option returns nothing for an option
 * it does not own, an empty string once it has stored a value, and error text otherwise.
 * run_mouse_command checks the words of a line and calls one of the MouseCommands callbacks.
 */
#include "command_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <type_traits>
#include <vector>

namespace quoll::sim {

// Help text for the fault and trace options that take_common_option accepts.
const char kCommonOptionsHelp[] =
    "  --refuse-every N     refuse every Nth feature report\n"
    "  --refuse-at LIST     refuse the feature reports at these positions (e.g. 3,17)\n"
    "  --refuse-command-every N  refuse every Nth command report\n"
    "  --refuse-command-at LIST  refuse the command reports at these positions\n"
    "  --drop-every N       throw away every Nth data report of a transfer\n"
    "  --drop-at LIST       throw away the data reports at these positions\n"
    "  --unplug-after N     leave the bus at the Nth feature report, unanswered\n"
    "  --restart-delay MS   time off the bus after a reset or an unplug fault\n"
    "                       (default: 300)\n"
    "  --never-return       after a reset or an unplug fault, stay off the bus\n"
    "                       until the plug command\n"
    "  --trace FILE         append every frame, both ways, in hex\n"
    "Positions count from 1, from the start.\n";

std::optional<std::vector<long>> parse_positions(std::string_view text) {
    std::vector<long> positions;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // When no comma is left, comma is npos and the length wraps to a huge value, so substr
        // takes the rest; "3,17" gives {3, 17}. Each piece must be from 1 to 1,000,000,000, and
        // one bad piece rejects the whole list.
        auto n = parse_number(text.substr(start, comma - start), 1, 1'000'000'000);
        if (!n) return std::nullopt;
        positions.push_back(*n);
        if (comma == std::string_view::npos) return positions;
        start = comma + 1;
    }
}

std::optional<std::string> take_common_option(
    const std::string& arg, const std::function<std::optional<std::string>()>& value,
    const CommonOptionTargets& o) {
    // This is the only option without a value, so it is handled before any value is asked for.
    if (arg == "--never-return") {
        o.never_return = true;
        return std::string();
    }
    static const char* const kWithValue[] = {
        "--dir", "--name", "--vid", "--pid", "--product", "--image", "--refuse-every",
        "--refuse-at", "--refuse-command-every", "--refuse-command-at", "--drop-every",
        "--drop-at", "--unplug-after", "--restart-delay", "--trace"};
    // An option outside this list is left for the caller, and value() is never called for it.
    if (std::find(std::begin(kWithValue), std::end(kWithValue), arg) == std::end(kWithValue))
        return std::nullopt;
    const std::optional<std::string> given = value();
    // A missing value is an error once the option is known to be one of these.
    if (!given) return "needs a value";
    const std::string& v = *given;
    auto count = [&](auto& target) -> std::optional<std::string> {
        auto n = parse_number(v, 0, 1'000'000'000);
        if (!n) return "expects a count";
        // Counts allow 0 and are converted to whatever type the target field has.
        target = static_cast<std::remove_reference_t<decltype(target)>>(*n);
        return std::string();
    };
    auto positions = [&](std::vector<long>& target) -> std::optional<std::string> {
        auto list = parse_positions(v);
        if (!list) return "expects positions from 1, separated by commas";
        target = std::move(*list);
        return std::string();
    };
    if (arg == "--dir") {
        o.dir = v;
    } else if (arg == "--name") {
        // Rejects an empty name and any name containing a slash, so the name stays a plain file
        // name.
        if (v.empty() || v.find('/') != std::string::npos) return "not a file name";
        o.name = v;
    } else if (arg == "--vid" || arg == "--pid") {
        auto n = parse_number(v, 0, 0xFFFF);
        if (!n) return "expects a number 0..0xFFFF";
        (arg == "--vid" ? o.vendor_id : o.product_id) = static_cast<uint16_t>(*n);
    } else if (arg == "--product") {
        o.product_name = v;
    } else if (arg == "--image") {
        o.image_file = v;
    } else if (arg == "--refuse-every") {
        return count(o.faults.refuse_every_nth_report);
    } else if (arg == "--refuse-at") {
        return positions(o.faults.refuse_reports);
    } else if (arg == "--refuse-command-every") {
        return count(o.faults.refuse_every_nth_command);
    } else if (arg == "--refuse-command-at") {
        return positions(o.faults.refuse_commands);
    } else if (arg == "--drop-every") {
        return count(o.faults.drop_every_nth_data_report);
    } else if (arg == "--drop-at") {
        return positions(o.faults.drop_data_reports);
    } else if (arg == "--unplug-after") {
        return count(o.faults.unplug_at_report);
    } else if (arg == "--restart-delay") {
        // At most 3,600,000 ms, one hour.
        auto n = parse_number(v, 0, 3'600'000);
        if (!n) return "expects milliseconds";
        o.restart_delay = std::chrono::milliseconds(*n);
    } else if (arg == "--trace") {
        o.trace_file = v;
    }
    // Options stored directly, without a helper, report success here.
    return std::string();
}

bool run_mouse_command(const std::string& line, const MouseCommands& mouse) {
    std::istringstream in(line);
    std::string word, number, extra;
    in >> word >> number >> extra;
    // A blank line does nothing and keeps the loop going.
    if (word.empty()) return true;
    // Both readings of the second word are made up front, and only the one the command needs is
    // used. Profiles count from 0 and levels from 1. With profiles set to 5, "profile 4" selects
    // profile 4, while "profile 5" falls through to the unknown-command message.
    const auto profile = parse_number(number, 0, mouse.profiles - 1);
    const auto level = parse_number(number, 1, mouse.dpi_levels);
    const char* program = mouse.program.c_str();
    // A third word rejects the line whatever the command.
    if (!extra.empty()) {
        std::fprintf(stderr, "%s: too many words: %s\n", program, line.c_str());
    } else if (word == "quit" && number.empty()) {
        // Quit is the only case that returns false.
        return false;
    } else if (word == "unplug" && number.empty()) {
        mouse.unplug();
    } else if (word == "plug" && number.empty()) {
        if (!mouse.plug()) std::fprintf(stderr, "%s: cannot plug in\n", program);
    } else if (word == "profile" && profile) {
        mouse.press_profile(static_cast<int>(*profile));
    } else if (word == "dpi" && level) {
        mouse.press_dpi(static_cast<int>(*level));
    } else {
        std::fprintf(stderr, "%s: unknown command: %s\n", program, line.c_str());
    }
    return true;
}

}  // namespace quoll::sim
