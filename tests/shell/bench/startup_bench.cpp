// Start-up of the program against a simulated Quoll: the time from starting
// the process until its main window is shown with the Quoll read finished,
// and its resident memory then, beside the same figures for a bare Qt window.
// Goals: under 400 ms and under 120 MB.
//
//   shell_startup_bench [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/virtual_quoll.h"

namespace {

using namespace std::chrono_literals;

struct Figures {
    double ms = -1;
    double rssMb = -1;
};

Figures RunOnce(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& environment) {
    const auto start = std::chrono::steady_clock::now();
    vortelin::test::ChildProcess child(program, args, environment);
    const std::optional<std::string> line = child.read_line(10s);
    const auto end = std::chrono::steady_clock::now();
    child.wait(10s);
    Figures f;
    if (!line || line->rfind("shown rss_kb=", 0) != 0) return f;
    f.ms = std::chrono::duration<double, std::milli>(end - start).count();
    f.rssMb = std::strtod(line->c_str() + 13, nullptr) / 1024.0;
    return f;
}

Figures Median(std::vector<Figures> runs) {
    auto mid = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? -1.0 : v[v.size() / 2];
    };
    std::vector<double> ms, rss;
    for (const Figures& f : runs) {
        if (f.ms < 0) continue;
        ms.push_back(f.ms);
        rss.push_back(f.rssMb);
    }
    return {mid(ms), mid(rss)};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    quollctl::test::VirtualQuoll mouse;
    const platform::test::TempFolder homeFolder;
    const std::string& home = homeFolder.path();
    const std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen",
                                               "XDG_RUNTIME_DIR=" + home, "XDG_DATA_HOME=" + home,
                                               "VORTELIN_VHID_DIR=" + mouse.dir()};

    std::vector<Figures> program, bare, text;
    for (int i = 0; i < runs; ++i) {
        program.push_back(RunOnce(VORTELIN_PROGRAM, {"--startup-figures"}, environment));
        bare.push_back(RunOnce(BARE_WINDOW_PROGRAM, {}, environment));
        text.push_back(RunOnce(BARE_WINDOW_PROGRAM, {"--text"}, environment));
    }
    const Figures p = Median(program), b = Median(bare), t = Median(text);
    std::printf("start-up to window shown, Quoll read (median of %d)\n", runs);
    std::printf("  %-22s %10s %12s\n", "", "time ms", "resident MB");
    std::printf("  %-22s %10.0f %12.1f\n", "vortelin", p.ms, p.rssMb);
    std::printf("  %-22s %10.0f %12.1f\n", "bare Qt window (floor)", b.ms, b.rssMb);
    std::printf("  %-22s %10.0f %12.1f\n", "bare window, 4 fonts", t.ms, t.rssMb);
    std::printf("  %-22s %10d %12d\n", "goal", 400, 120);
    return p.ms >= 0 ? 0 : 1;
}
