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

#include "startup_figures.h"
#include "support/virtual_quoll.h"

using bench::Figures;
using bench::Median;
using bench::RunOnce;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    quollctl::test::VirtualQuoll mouse;
    const std::string home = quollctl::test::temp_folder();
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
