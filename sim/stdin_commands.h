#pragma once
// What every simulator tool does with its standard input: one command per
// line until `quit`, end of input, SIGINT or SIGTERM.

#include <cstdio>
#include <exception>
#include <filesystem>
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
void close_stop_signals(int signal_fd);

// Reads lines from stdin and hands each, without its line end, to `command`
// until it returns false, stdin ends or a stop signal arrives.
void run_stdin_commands(int signal_fd, const std::function<bool(const std::string&)>& command);

// Says "ready" on stdout, at once: whoever started the simulator waits for it.
void announce_ready();

// A simulator tool's whole life: stop signals blocked, the socket folder
// made, the device built from `options` and plugged in, "ready", then stdin's
// lines to command(line, device) until it returns false. The exit code.
template <class Device, class Options, class Command>
int play_device(const char* program, const Options& options, Command command) {
    const int signal_fd = block_stop_signals(program);
    if (signal_fd < 0) return 1;
    std::error_code ignored;
    std::filesystem::create_directories(options.dir, ignored);
    int exit_code = 0;
    try {
        Device device(options);
        if (device.plug()) {
            announce_ready();
            run_stdin_commands(signal_fd,
                               [&](const std::string& line) { return command(line, device); });
        } else {
            std::fprintf(stderr, "%s: cannot create the sockets in %s\n", program,
                         options.dir.c_str());
            exit_code = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        exit_code = 1;
    }
    close_stop_signals(signal_fd);
    return exit_code;
}

}  // namespace quoll::sim
