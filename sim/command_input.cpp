#include "command_input.h"


#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace quoll::sim {

std::optional<std::string> take_common_option(const std::string& arg, const std::string& value,
                                              const CommonOptionTargets& o) {
    if (arg == "--dir") {
        o.dir = value;
    } else if (arg == "--name") {
        if (value.empty() || value.find('/') != std::string::npos) return "not a file name";
        o.name = value;
    } else if (arg == "--vid" || arg == "--pid") {
        auto n = parse_number(value, 0, 0xFFFF);
        if (!n) return "expects a number 0..0xFFFF";
        (arg == "--vid" ? o.vendor_id : o.product_id) = static_cast<uint16_t>(*n);
    } else if (arg == "--product") {
        o.product_name = value;
    } else if (arg == "--image") {
        o.image_file = value;
    } else if (arg == "--refuse-every" || arg == "--drop-every") {
        auto n = parse_number(value, 0, 1'000'000'000);
        if (!n) return "expects a count";
        (arg == "--refuse-every" ? o.faults.refuse_every_nth_report
                                 : o.faults.drop_every_nth_data_report) = static_cast<int>(*n);
    } else {
        return std::nullopt;
    }
    return std::string();
}

bool run_mouse_command(const std::string& line, const MouseCommands& mouse) {
    std::istringstream in(line);
    std::string word, number, extra;
    in >> word >> number >> extra;
    if (word.empty()) return true;
    const auto profile = parse_number(number, 0, mouse.profiles - 1);
    const auto level = parse_number(number, 1, mouse.dpi_levels);
    const char* program = mouse.program.c_str();
    if (!extra.empty()) {
        std::fprintf(stderr, "%s: too many words: %s\n", program, line.c_str());
    } else if (word == "quit" && number.empty()) {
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
