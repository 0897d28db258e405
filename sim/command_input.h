#pragma once
// What the simulators share on their command line and standard input: the
// common options (identity, image, every fault option, restart and trace)
// and the mouse commands (the input loop itself is stdin_commands').

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fault_plan.h"
#include "stdin_commands.h"

namespace quoll::sim {

// Where the options every simulator takes go.
struct CommonOptionTargets {
    std::filesystem::path& dir;
    std::string& name;
    uint16_t& vendor_id;
    uint16_t& product_id;
    std::string& product_name;
    std::filesystem::path& image_file;
    FaultPlan& faults;
    std::chrono::milliseconds& restart_delay;
    bool& never_return;
    std::filesystem::path& trace_file;
};

// The help lines of the common options, for the simulators' usage texts.
extern const char kCommonOptionsHelp[];

// Takes one common option: --dir, --name, --vid, --pid, --product, --image,
// the fault options, --restart-delay, --never-return or --trace. `value`
// gives the option's value (nullopt when there is none) and is asked only
// by options that take one. nullopt when arg is none of them; otherwise
// what is wrong, empty when it was taken.
std::optional<std::string> take_common_option(
    const std::string& arg, const std::function<std::optional<std::string>()>& value,
    const CommonOptionTargets& targets);

// A comma-separated list of positions counted from 1, e.g. "3,17,40".
std::optional<std::vector<long>> parse_positions(std::string_view text);

// The mouse that stdin commands act on.
struct MouseCommands {
    std::string program;  // names the messages
    int profiles = 0;     // profile N takes 0 .. profiles - 1
    int dpi_levels = 0;   // dpi N takes 1 .. dpi_levels
    std::function<void()> unplug;
    std::function<bool()> plug;
    std::function<void(int profile)> press_profile;
    std::function<void(int level)> press_dpi;  // as typed, from 1
};

// Runs one line: unplug, plug, profile N, dpi N or quit. False = quit.
bool run_mouse_command(const std::string& line, const MouseCommands& mouse);

}  // namespace quoll::sim
