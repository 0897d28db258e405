// Whole-image read through the shipped library over the virtual bus, side by
// side with the same request/answer round trips done raw on the same socket,
// and the idle CPU of a process that holds the device open.
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "HalvaneIT_Quoll.h"
#include "simulated_quoll.h"
#include "support/child_process.h"
#include "support/raw_bus_round_trips.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each side is timed this many times and its median is reported.
constexpr int kRuns = 40;

// Takes the element at index size/2 of the sorted copy: for 40 runs that is index 20, the upper of
// the two middle values.
double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// CPU time of the whole process, so the library's notification thread counts too.
double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// CPU seconds used during the sleep divided by wall seconds: 0.05 s of CPU over 5 s gives 1 %.
double idle_cpu_percent(std::chrono::seconds span) {
    const double cpu0 = cpu_seconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(span);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return 100.0 * (cpu_seconds() - cpu0) / wall;
}

}  // namespace

int main() {
    quoll::test::TempDir dir;
    quoll::sim::SimulatedQuollOptions options;
    options.dir = dir.path();
    options.keep_logs = false;
    quoll::sim::SimulatedQuoll mouse(options);
    if (!mouse.plug()) {
        std::fprintf(stderr, "cannot start the simulated mouse\n");
        return 1;
    }
    // Must be set before init, so that the library's backend looks in the simulated mouse's
    // folder.
    setenv("VORTELIN_VHID_DIR", dir.path().c_str(), 1);

    void* lib = dlopen(QUOLL_LIBRARY_FILE, RTLD_NOW);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    // Cast to the types of the header's declarations, so the calls below are checked against them.
    auto init = reinterpret_cast<decltype(&InitMCUDevice_Quoll)>(dlsym(lib, "InitMCUDevice_Quoll"));
    auto read = reinterpret_cast<decltype(&ReadDeviceData_Quoll)>(dlsym(lib, "ReadDeviceData_Quoll"));
    if (init(quoll::sim::kDefaultVendorId, quoll::sim::kDefaultProductId, 0) != 0) {
        std::fprintf(stderr, "library did not find the simulated mouse\n");
        return 1;
    }
    // A connection of its own to the configuration socket, apart from the library's.
    int raw_fd = quoll::test::connect_to_interface(mouse.config_socket().string());

    std::vector<double> library_ms, raw_ms;
    int layout = 0;
    // One untimed read on each side first, so that no setup cost falls into the first timed run.
    read(&layout);  // warm-up; starts the notification thread
    quoll::test::raw_whole_image_read(raw_fd);
    // Library and raw reads take turns, so both see the same machine load.
    for (int i = 0; i < kRuns; ++i) {
        auto t0 = Clock::now();
        if (read(&layout) != 0) return 1;
        library_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        t0 = Clock::now();
        if (!quoll::test::raw_whole_image_read(raw_fd)) return 1;
        raw_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const double lib_median = median_ms(library_ms), raw_median = median_ms(raw_ms);
    std::printf("whole-image read (294 round trips), median of %d runs\n", kRuns);
    std::printf("  library   %8.2f ms\n", lib_median);
    std::printf("  raw       %8.2f ms\n", raw_median);
    // Above 1 means the library is slower than the raw round trips.
    std::printf("  ratio     %8.2f   (goal <= 1.30)\n", lib_median / raw_median);
    close(raw_fd);

    std::printf("idle CPU over 5 s, device open, notification thread waiting: %.2f %%\n",
                idle_cpu_percent(std::chrono::seconds(5)));
    // Unplugged between the two measurements, so the second one shows the notification thread
    // after the device is gone.
    mouse.unplug();
    std::printf("idle CPU over 5 s, device unplugged, notification thread paced: %.2f %%\n",
                idle_cpu_percent(std::chrono::seconds(5)));
    return 0;
}
