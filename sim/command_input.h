#pragma once
// What the simulated mice share on their command line and standard input:
// the common options and the mouse commands (the input loop itself is
// stdin_commands').

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quoll_firmware.h"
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
};

// Takes --dir, --name, --vid, --pid, --product, --image, --refuse-every or
// --drop-every with its value. nullopt when arg is none of them; otherwise
// what is wrong with the value, empty when it was taken.
std::optional<std::string> take_common_option(const std::string& arg, const std::string& value,
                                              const CommonOptionTargets& targets);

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
