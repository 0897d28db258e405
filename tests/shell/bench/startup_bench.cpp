// Start-up of the program against a simulated Quoll: the time from starting
// the process until its main window is shown with the Quoll read finished
// and drawn, phase by phase, with its resident memory, beside the same
// figures for a bare Qt window (and one that draws the program's four
// scripts) and the Quoll library's own open and whole read alone. Then the
// first open of every other page and section. Goals:
//   start-up <= 2 x (bare window + the library's read)
//   resident memory <= 1.6 x the bare window that draws the same scripts
//   each first open <= 50 ms
//
//   shell_startup_bench [runs]

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HalvaneIT_Quoll.h"
#include "halvaneit_families.h"
#include "startup_figures.h"
#include "support/virtual_quoll.h"

using bench::Figures;
using bench::Median;
using bench::RunOnce;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The library loaded, the mouse opened and its whole memory read, as the
// program's start-up read does it: loading once, then the median of `runs`
// open-and-read rounds. -1 when the library or the mouse fails.
double LibraryReadMs(int runs) {
    const Clock::time_point loading = Clock::now();
    void* library = dlopen(QUOLL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!library) return -1;
    const double loadMs = MsSince(loading);
    auto open = reinterpret_cast<decltype(&InitMCUDevice_Quoll)>(dlsym(library, "InitMCUDevice_Quoll"));
    auto read = reinterpret_cast<decltype(&ReadDeviceData_Quoll)>(dlsym(library, "ReadDeviceData_Quoll"));
    if (!open || !read) return -1;
    std::vector<double> rounds;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        int layout = 0;
        if (open(halvaneit::family::Quoll.vendorId, halvaneit::family::Quoll.productId, 0) != 0 ||
            read(&layout) != 0)
            return -1;
        rounds.push_back(MsSince(start));
    }
    // Kept loaded: its notification thread may still be running.
    return loadMs + bench::MedianOf(rounds);
}

double Value(const std::map<std::string, double>& figures, const std::string& name) {
    auto it = figures.find(name);
    return it == figures.end() ? -1 : it->second;
}

void PrintCell(double value, int width) {
    if (value < 0)
        std::printf(" %*s", width, "-");
    else
        std::printf(" %*.1f", width, value);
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

    std::vector<Figures> program, bare, text, opens;
    for (int i = 0; i < runs; ++i) {
        program.push_back(RunOnce(VORTELIN_PROGRAM, {"--startup-figures"}, environment));
        bare.push_back(RunOnce(BARE_WINDOW_PROGRAM, {}, environment));
        text.push_back(RunOnce(BARE_WINDOW_PROGRAM, {"--text"}, environment));
        opens.push_back(RunOnce(VORTELIN_PROGRAM, {"--startup-figures", "--open-all"}, environment));
    }
    setenv("VORTELIN_VHID_DIR", mouse.dir().c_str(), 1);
    const double libraryMs = LibraryReadMs(runs);
    const Figures p = Median(program), b = Median(bare), t = Median(text), o = Median(opens);

    std::printf("start-up phases, ms since the process started / resident MB (median of %d)\n", runs);
    std::printf("  %-28s %9s %8s %9s %8s %9s %8s\n", "", "vortelin", "MB", "bare", "MB", "4 fonts",
                "MB");
    for (const std::string& name : p.order) {
        if (!p.phaseMs.contains(name)) continue;
        std::printf("  %-28s", name.c_str());
        for (const Figures* f : {&p, &b, &t}) {
            PrintCell(Value(f->phaseMs, name), 9);
            PrintCell(Value(f->phaseRssMb, name), 8);
        }
        std::printf("\n");
    }
    std::printf("  %-28s %9.1f %8.1f %9.1f %8.1f %9.1f %8.1f\n", "shown (seen from here)", p.ms, p.rssMb,
                b.ms, b.rssMb, t.ms, t.rssMb);
    std::printf("work summed over start-up, ms\n");
    for (const std::string& name : p.order)
        if (p.tookMs.contains(name)) std::printf("  %-28s %9.1f\n", name.c_str(), p.tookMs.at(name));
    std::printf("Quoll library alone: load, open and whole read %.1f ms\n", libraryMs);

    const double floorMs = b.ms + libraryMs;
    std::printf("ratios\n");
    std::printf("  start-up / (bare window + library read)  %5.2f  (%.0f / %.0f ms; goal <= 2.00)\n",
                floorMs > 0 ? p.ms / floorMs : -1.0, p.ms, floorMs);
    std::printf("  resident / bare window with 4 fonts      %5.2f  (%.1f / %.1f MB; goal <= 1.60)\n",
                t.rssMb > 0 ? p.rssMb / t.rssMb : -1.0, p.rssMb, t.rssMb);
    std::printf("  start-up / bare window                   %5.2f\n", b.ms > 0 ? p.ms / b.ms : -1.0);
    if (!o.openMs.empty()) {
        std::printf("first open of each page and section, ms (goal <= 50)\n");
        for (const std::string& name : o.order)
            if (o.openMs.contains(name)) std::printf("  %-40s %8.1f\n", name.c_str(), o.openMs.at(name));
    }
    return p.ms >= 0 && libraryMs >= 0 ? 0 : 1;
}
