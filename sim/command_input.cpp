#include "command_input.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace quoll::sim {

std::optional<long> parse_number(std::string_view text, long min, long max) {
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 0);
    if (s.empty() || *end != '\0' || errno != 0 || v < min || v > max) return std::nullopt;
    return v;
}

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

int block_stop_signals() {
    // The signals arrive through a descriptor the command loop waits on; they
    // are blocked before any thread starts, so every thread inherits that.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return ::signalfd(-1, &signals, SFD_CLOEXEC);
}

void read_command_lines(int signal_fd, const std::function<bool(const std::string&)>& run_line) {
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        if (fds[0].revents == 0) continue;
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!run_line(line)) return;
        }
    }
}

}  // namespace quoll::sim
