#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command_line.h"
#include "device_session.h"

namespace quollctl {

// What every command gets: its parsed arguments, the device IDs to look for
// and the library (loaded on first use, so that --help and argument errors
// never depend on it).
class ToolContext {
  public:
    ToolContext(CommandLine line, uint16_t vid, uint16_t pid, std::string library_folder)
        : line_(std::move(line)),
          vid_(vid),
          pid_(pid),
          library_folder_(std::move(library_folder)) {}

    const CommandLine& line() const { return line_; }
    bool json() const { return line_.has("--json"); }
    uint16_t vid() const { return vid_; }
    uint16_t pid() const { return pid_; }

    // Null with a message on stderr when the library cannot be loaded.
    const QuollLibrary* library();
    // The library loaded, the device opened and its whole configuration read
    // intact (its layout in `layout`); otherwise nullopt with the reason on
    // stderr, and the command ends with kExitDeviceError.
    std::optional<DeviceSession> open_and_read(int& layout);

  private:
    CommandLine line_;
    uint16_t vid_;
    uint16_t pid_;
    std::string library_folder_;
    QuollLibrary lib_;
    bool loaded_ = false;
};

// Each returns the process exit code.
int run_list(ToolContext& tool);
int run_show(ToolContext& tool);
int run_set(ToolContext& tool);
int run_save(ToolContext& tool);
int run_load(ToolContext& tool);
int run_macro(ToolContext& tool);
int run_watch(ToolContext& tool);

// The name messages start with (the program sharing these parts sets its own).
void set_program_name(const char* name);
// "quollctl: <message>" on stderr; returns `code`.
int fail(int code, const std::string& message);
void print(const std::string& text);

}  // namespace quollctl
