/*
 * Runs the standard-input command loop that the simulator tools share. block_stop_signals must
 * come before any thread starts: it blocks SIGINT and SIGTERM and turns them into a readable
 * descriptor. run_stdin_commands then waits on that descriptor and stdin together, cuts stdin into
 * lines and hands each line to the caller's callback. close_stop_signals releases the descriptor
 * afterwards. parse_number checks numeric arguments for commands and options.
 */
#include "stdin_commands.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quoll::sim {

// The text is copied because strtol needs a terminated string. Base 0 accepts decimal and 0x hex,
// so "0x10" in [0, 255] gives 16. "12a" fails because end stops at 'a'. An empty string needs its
// own check because end then points at the terminator.
std::optional<long> parse_number(std::string_view text, long min, long max) {
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 0);
    if (s.empty() || *end != '\0' || errno != 0 || v < min || v > max) return std::nullopt;
    return v;
}

int block_stop_signals(const char* program) {
    // The signals arrive through a descriptor the command loop waits on; they
    // are blocked before any thread starts, so every thread inherits that.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // The descriptor reports these signals only because they are blocked above; unblocked, their
    // default action would end the process first.
    const int signal_fd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    if (signal_fd < 0) std::fprintf(stderr, "%s: signalfd: %s\n", program, std::strerror(errno));
    return signal_fd;
}

void close_stop_signals(int signal_fd) { ::close(signal_fd); }

void announce_ready() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

void run_stdin_commands(int signal_fd, const std::function<bool(const std::string&)>& command) {
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A stop signal ends the loop even when stdin also has data waiting; the signal is never
        // read from the descriptor.
        if (fds[1].revents != 0) return;
        if (fds[0].revents == 0) continue;
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // At end of input, text after the last newline never reaches the callback.
        if (n <= 0) return;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            // Lines ending in CRLF reach the callback without the CR.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!command(line)) return;
        }
    }
}

}  // namespace quoll::sim
