// vhid-relay: the bus relay for one folder, so that Windows programs (under
// wine) reach the simulators there. Runs until `quit`, end of input or a stop
// signal.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "stdin_commands.h"
#include "vhid_relay.h"

int main(int argc, char** argv) {
    std::string dir;
    // The environment gives the default folder, and a later --dir on the command line overrides
    // it.
    if (const char* env = std::getenv("VORTELIN_VHID_DIR")) dir = env;
    for (int i = 1; i < argc; ++i) {
        // A --dir with no value after it falls through to the usage branch.
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fputs("usage: vhid-relay [--dir DIR]\n"
                       "Lets Windows programs reach the virtual HID bus in DIR (default:\n"
                       "$VORTELIN_VHID_DIR) over loopback TCP; the port is written to\n"
                       "DIR/relay.port. Prints 'ready'; stops on 'quit' or end of input.\n",
                       std::strcmp(argv[i], "--help") == 0 ? stdout : stderr);
            // --help prints the usage to stdout and exits with 0; any other argument prints it to
            // stderr and exits with 2.
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "vhid-relay: no --dir and no VORTELIN_VHID_DIR\n");
        return 2;
    }
    // Done before the relay's threads exist; the descriptor it returns is handed to
    // run_stdin_commands below.
    const int signal_fd = quoll::sim::block_stop_signals("vhid-relay");
    if (signal_fd < 0) return 1;
    quoll::relay::VirtualBusRelay relay(dir);
    std::string error;
    if (!relay.start(error)) {
        std::fprintf(stderr, "vhid-relay: %s\n", error.c_str());
        return 1;
    }
    quoll::sim::announce_ready();
    // The callback returns false only for "quit", and any other line keeps the loop reading.
    quoll::sim::run_stdin_commands(signal_fd, [](const std::string& line) { return line != "quit"; });
    // After this explicit stop(), the destructor's own call to stop() does nothing.
    relay.stop();
    quoll::sim::close_stop_signals(signal_fd);
    return 0;
}
