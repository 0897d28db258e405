#pragma once
// The simulators' command line and standard input: numbers as people type
// them, and one command per input line until quit, end of input or a signal.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quoll::sim {

// A decimal, hexadecimal (0x) or octal number within [min, max].
std::optional<long> parse_number(std::string_view text, long min, long max);

// Blocks SIGINT and SIGTERM for every thread started after it and returns a
// descriptor that reports them; -1 on failure. Call before any thread starts.
int block_stop_signals();

// Hands every line of standard input (without its line end) to run_line
// until it returns false, input ends, or a signal arrives on signal_fd.
void read_command_lines(int signal_fd, const std::function<bool(const std::string&)>& run_line);

}  // namespace quoll::sim
