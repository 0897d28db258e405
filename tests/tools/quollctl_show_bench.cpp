// Wall time of `quollctl show` against a vhid-quoll mouse, next to the floor:
// a process that sends the same number of feature-report round trips
// straight to the same simulator and does nothing else. Both are whole
// process runs, so the ratio shows what the tool adds to the bus traffic it
// cannot avoid. Goal: show within 1.5 x the floor. Prints its figures; run
// it by hand (it is not a test): quollctl_show_bench [runs]
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "hid/virtual_hid_frame.h"
#include "support/virtual_quoll.h"

using namespace quollctl::test;
using Clock = std::chrono::steady_clock;

namespace {

struct Timing {
    double median = 0;
    double fastest = 0;
};

// The machine is shared: the median says what a run usually costs, the
// fastest what it costs undisturbed.
Timing time_ms(int runs, const std::function<void()>& once) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        once();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

std::string self_path() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void read_frame_or_throw(int fd) {
    if (!quoll::hid::read_frame(fd)) {
        throw std::runtime_error("the simulator closed the connection");
    }
}

// `count` get-feature round trips of an idle data report: the device answers
// each one without changing anything.
void bare_round_trips(const std::string& socket_path, int count) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to " + socket_path);
    }
    read_frame_or_throw(fd);  // descriptor
    const uint8_t get[] = {0x41, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        if (!quoll::hid::write_frame(fd, quoll::hid::FrameKind::GetFeature, get)) {
            throw std::runtime_error("write failed");
        }
        read_frame_or_throw(fd);  // answer
    }
    close(fd);
}

// Feature reports one `show` sends, counted in a simulator's frame trace.
int reports_per_show() {
    const platform::test::TempFolder folder;
    const std::string& dir = folder.path();
    const std::string trace = dir + "/trace.txt";
    int count = 0;
    {
        ChildProcess sim(VHID_QUOLL_PROGRAM, {"--dir", dir, "--trace", trace});
        if (sim.read_line(std::chrono::seconds(10)) != "ready") {
            throw std::runtime_error("vhid-quoll did not get ready");
        }
        run_program(QUOLLCTL_PROGRAM, {"show"}, {"VORTELIN_VHID_DIR=" + dir});
        sim.write_line("quit");
        sim.close_stdin();
        sim.wait();
        std::istringstream lines(std::string([&] {
            const auto bytes = read_file(trace);
            return std::string(bytes.begin(), bytes.end());
        }()));
        for (std::string line; std::getline(lines, line);) {
            // Set (53) and get (47) frames from the host: one report each.
            if (line.find(" host>dev 53 ") != std::string::npos ||
                line.find(" host>dev 47 ") != std::string::npos) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    // The floor's own process: quollctl_show_bench --floor SOCKET COUNT
    if (argc == 4 && std::string(argv[1]) == "--floor") {
        bare_round_trips(argv[2], std::atoi(argv[3]));
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int reports = reports_per_show();
    VirtualQuoll mouse;
    const std::vector<std::string> env{"VORTELIN_VHID_DIR=" + mouse.dir()};

    const std::string socket = mouse.dir() + "/quoll.1.sock";
    const std::string self = self_path();
    run_program(QUOLLCTL_PROGRAM, {"show"}, env);  // warm the page cache
    const Timing show = time_ms(runs, [&] {
        if (run_program(QUOLLCTL_PROGRAM, {"show"}, env).exit_code != 0) {
            throw std::runtime_error("quollctl show failed");
        }
    });
    const Timing floor = time_ms(runs, [&] {
        if (run_program(self, {"--floor", socket, std::to_string(reports)}).exit_code != 0) {
            throw std::runtime_error("the floor run failed");
        }
    });
    const Timing in_process = time_ms(runs, [&] { bare_round_trips(socket, reports); });
    const Timing start = time_ms(runs, [&] { run_program(QUOLLCTL_PROGRAM, {"--version"}); });

    std::printf("quollctl show: %d feature reports, %d runs             median   fastest\n",
                reports, runs);
    std::printf("  quollctl show                                  %8.2f  %8.2f ms\n", show.median,
                show.fastest);
    std::printf("  floor: a process doing only the round trips    %8.2f  %8.2f ms\n", floor.median,
                floor.fastest);
    std::printf("  ratio (goal <= 1.50)                           %8.2f  %8.2f\n",
                show.median / floor.median, show.fastest / floor.fastest);
    std::printf("  for reference: the round trips in-process      %8.2f  %8.2f ms\n",
                in_process.median, in_process.fastest);
    std::printf("  for reference: quollctl --version              %8.2f  %8.2f ms\n", start.median,
                start.fastest);
    return 0;
}
