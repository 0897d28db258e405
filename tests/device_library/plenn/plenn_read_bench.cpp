// The keyboard's whole-memory read through the shipped library, against the
// same round trips sent raw on the bus (one command, 293 data reports). Each
// iteration times both; the ratio is the library's cost over the bus's own.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>

#include "HalvaneIT_Plenn.h"
#include "simulated_plenn.h"
#include "support/child_process.h"
#include "support/raw_bus_round_trips.h"

namespace {

using Clock = std::chrono::steady_clock;

// A read of all 2048 bytes: 0x0800 bytes from address 0.
constexpr uint8_t kWholeReadCommand[8] = {0x40, 0x09, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
constexpr int kWholeReadGets = (PLENN_MEMORY_SIZE + 6) / 7;

// The temporary directory and the simulated keyboard live for the whole benchmark. The environment
// variable is set to that directory before the library is loaded and initialised.
void plenn_whole_device_read(benchmark::State& state) {
    quoll::test::TempDir dir;
    plenn::sim::SimulatedPlennOptions options;
    options.dir = dir.path();
    plenn::sim::SimulatedPlenn keyboard(options);
    if (!keyboard.plug()) return state.SkipWithError("cannot start the simulated keyboard");
    ::setenv("VORTELIN_VHID_DIR", dir.path().c_str(), 1);

    // RTLD_NOW resolves every symbol at load time, so an unresolvable library fails here and not
    // during a timed read.
    void* lib = ::dlopen(PLENN_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return state.SkipWithError("cannot load the keyboard library");
    auto init = reinterpret_cast<decltype(&InitMCUDevice)>(::dlsym(lib, "InitMCUDevice"));
    auto read = reinterpret_cast<decltype(&Device_ReadEEPromData)>(
        ::dlsym(lib, "Device_ReadEEPromData"));
    // A second, raw connection to the simulated interface's socket gives the baseline. A negative
    // descriptor skips the benchmark, just as a failed init does.
    const int raw = quoll::test::connect_to_interface(dir.path() + "/plenn.1.sock");
    if (init(options.vendor_id, options.product_id) != 0 || raw < 0)
        return state.SkipWithError("the library did not find the simulated keyboard");

    std::array<unsigned char, PLENN_MEMORY_SIZE> memory{};
    double library_seconds = 0, raw_seconds = 0;
    // Each iteration runs the library read and then the raw round trips back to back; both
    // durations go into the counters.
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (read(memory.data()) != 0) return state.SkipWithError("library read failed");
        const auto t1 = Clock::now();
        if (!quoll::test::raw_round_trips(raw, kWholeReadCommand, kWholeReadGets))
            return state.SkipWithError("raw round trips failed");
        const auto t2 = Clock::now();
        library_seconds += std::chrono::duration<double>(t1 - t0).count();
        raw_seconds += std::chrono::duration<double>(t2 - t1).count();
        // Under UseManualTime this is the time the benchmark reports per iteration, so its own
        // timing covers only the library read.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // Per-iteration means: 500 iterations with 0.4 s of raw time in total give raw_ms = 1e3 * 0.4
    // / 500 = 0.8.
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = 1e3 * raw_seconds / n;
    state.counters["library_ms"] = 1e3 * library_seconds / n;
    // The ratio of the two sums equals the ratio of the means, because both sums cover the same n
    // iterations.
    state.counters["ratio"] = library_seconds / raw_seconds;  // goal: at most 1.3
    // One command report plus 293 data reads makes 294 round trips.
    state.counters["round_trips"] = 1 + kWholeReadGets;
    ::close(raw);
    ::dlclose(lib);
    ::unsetenv("VORTELIN_VHID_DIR");
}

}  // namespace

// MinTime(1.0) keeps iterating until at least one second of manually reported time has
// accumulated.
BENCHMARK(plenn_whole_device_read)
    ->Name("Plenn/whole_device_read")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
