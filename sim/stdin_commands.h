#pragma once
// What every simulator tool does with its standard input: one command per
// line until `quit`, end of input, SIGINT or SIGTERM.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quoll::sim {

// A whole decimal or 0x-hexadecimal number within [min, max].
std::optional<long> parse_number(std::string_view text, long min, long max);

// Blocks SIGINT and SIGTERM for this thread and every thread started after
// it, and returns a descriptor that becomes readable when one arrives (-1 on
// failure, with the reason printed). Call before any thread starts. Also
// ignores SIGPIPE: a host that goes away must not end the simulator.
int block_stop_signals(const char* program);

// Reads lines from stdin and hands each, without its line end, to `command`
// until it returns false, stdin ends or a stop signal arrives.
void run_stdin_commands(int signal_fd, const std::function<bool(const std::string&)>& command);

}  // namespace quoll::sim
