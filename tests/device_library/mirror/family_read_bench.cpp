/*
 * Registers two benchmarks per family, each reading a simulated mouse's whole state. One reads
 * through the family's library loaded with dlopen; the other makes raw round trips on the mouse's
 * socket. FamilyBench holds the simulated mouse, the loaded library with its device already
 * opened, and the raw connection. register_family_read_benchmarks builds one FamilyBench at the
 * first run of either benchmark and both benchmarks share it.
 */
#include "mirror/family_read_bench.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "family_default_image.h"
#include "simulated_quoll.h"
#include "support/child_process.h"
#include "support/raw_bus_round_trips.h"

namespace quoll::test {

namespace {

constexpr int kVid = sim::kDefaultVendorId;
constexpr int kPid = sim::kDefaultProductId;

// The family's mouse in this process, its library loaded and the device
// open, and a raw connection beside it. Made at the first run, kept to the
// end of the process.
class FamilyBench {
public:
    // Any failed step throws, and the caller turns that into a skipped benchmark.
    FamilyBench(sim::SimFamily family, const char* library_file, const char* read_export) {
        const sim::FamilyTraits& traits = sim::family_traits(family);
        sim::SimulatedQuollOptions options;
        options.dir = dir_.path();
        options.name = traits.name;
        options.product_name = traits.product_name;
        // A family whose traits name no layout uses Classic.
        options.layout = traits.layout.value_or(sim::Layout::Classic);
        options.identify = sim::family_identify_answer(family, options.layout);
        options.image = sim::family_default_image(family, options.layout, 1);
        options.keep_logs = false;
        mouse_ = std::make_unique<sim::SimulatedQuoll>(options);
        // The environment variable is set after the mouse is plugged in and before the library is
        // loaded.
        if (!mouse_->plug()) throw std::runtime_error("cannot start the simulated mouse");

        ::setenv("VORTELIN_VHID_DIR", dir_.path().c_str(), 1);
        library_ = ::dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
        if (!library_) throw std::runtime_error(::dlerror());
        const std::string read_name = read_export;
        // The Init export shares the read export's suffix. For example, "ReadDeviceData_Tarsel"
        // gives "_Tarsel" and so "InitMCUDevice_Tarsel".
        const std::string suffix = read_name.substr(read_name.rfind('_'));
        auto init = reinterpret_cast<int (*)(int, int, int)>(
            ::dlsym(library_, ("InitMCUDevice" + suffix).c_str()));
        read_ = reinterpret_cast<int (*)()>(::dlsym(library_, read_export));
        // Init is called only if both symbols resolved, and it must return 0.
        if (!init || !read_ || init(kVid, kPid, 0) != 0)
            throw std::runtime_error("the library did not find the simulated mouse");
        raw_fd_ = connect_to_interface(mouse_->config_socket().string());
        if (raw_fd_ < 0) throw std::runtime_error("cannot connect to the simulated mouse");
    }

    bool library_read() { return read_() == 0; }
    bool raw_read() { return raw_whole_image_read(raw_fd_); }

private:
    TempDir dir_;
    std::unique_ptr<sim::SimulatedQuoll> mouse_;
    void* library_ = nullptr;  // stays loaded: the process ends with the benchmarks
    int (*read_)() = nullptr;
    int raw_fd_ = -1;
};

}  // namespace

int register_family_read_benchmarks(const char* title, sim::SimFamily family,
                                    const char* library_file, const char* read_export) {
    // The shared pointer lets both registered lambdas see one FamilyBench, which is built lazily.
    // If building it fails, *bench stays null, so a later run tries again.
    auto bench = std::make_shared<std::unique_ptr<FamilyBench>>();
    auto environment = [=](benchmark::State& state) -> FamilyBench* {
        try {
            if (!*bench) *bench = std::make_unique<FamilyBench>(family, library_file, read_export);
            return bench->get();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return nullptr;
        }
    };
    struct Kind {
        const char* name;
        bool (FamilyBench::*read)();
    };
    // Each kind pairs a name suffix with the member function its loop calls on every iteration.
    for (const Kind kind : {Kind{"/WholeDeviceRead", &FamilyBench::library_read},
                            Kind{"/RawRoundTrips", &FamilyBench::raw_read}}) {
        // Wall time is used so that time spent blocked on the socket is counted.
        benchmark::RegisterBenchmark((std::string(title) + kind.name).c_str(),
                                     [=](benchmark::State& state) {
                                         FamilyBench* b = environment(state);
                                         if (!b) return;
                                         for (auto _ : state)
                                             if (!(b->*kind.read)())
                                                 state.SkipWithError("read failed");
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    // The returned 0 only lets the caller use this call to initialise a static.
    return 0;
}

}  // namespace quoll::test
