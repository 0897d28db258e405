// Whole-device reads of both Corvix families through the shipped libraries,
// side by side with the same number of raw request/answer round trips on the
// same kind of connection to the same simulated controller.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "corvix_api.h"
#include "hid/virtual_hid_frame.h"
#include "simulated_corvix.h"

namespace {

using namespace quoll;

// The same vendor and product IDs go to both library Init calls.
constexpr int kVid = 0x3151;
constexpr int kPid = 0x4002;

// Both mice on one private bus, and both libraries opened on them, once.
struct Bench {
    // Temporary directory holding both simulated mice, exported through VORTELIN_VHID_DIR before
    // either mouse is plugged or either library is initialised.
    std::filesystem::path dir;
    std::unique_ptr<sim::SimulatedCorvix> corvix;
    std::unique_ptr<sim::SimulatedCorvix> driver;

    Bench() {
        char name[] = "/tmp/corvix-benchXXXXXX";
        // mkdtemp fills in the XXXXXX of the buffer in place, so each run gets its own directory.
        dir = ::mkdtemp(name);
        ::setenv("VORTELIN_VHID_DIR", dir.c_str(), 1);
        corvix = plug(corvix::kCorvixLayout, "corvix");
        driver = plug(corvix::kCorvixDriverLayout, "corvix-driver");
        corvix::test::corvix_library().fn.InitMCUDevice_Corvix(kVid, kPid);
        corvix::test::corvix_driver_library().fn.InitMCUDevice_Corvix_Driver(kVid, kPid, 0, 0, 0, 0);
    }
    ~Bench() {
        // The mice are destroyed before their directory is removed; a failed removal is ignored.
        corvix.reset();
        driver.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::unique_ptr<sim::SimulatedCorvix> plug(const corvix::FamilyLayout& layout,
                                               const char* name) {
        sim::SimulatedCorvixOptions options;
        options.dir = dir;
        options.layout = &layout;
        options.name = name;
        auto mouse = std::make_unique<sim::SimulatedCorvix>(options);
        mouse->plug();
        return mouse;
    }
};

// Built on first use, so the setup is done once and shared by all four benchmarks, and it is kept
// until the process exits.
Bench& bench() {
    static Bench instance;
    return instance;
}

int connect_to(const std::filesystem::path& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The zero-initialised address keeps the last byte of sun_path as the terminator, even if the
    // path is truncated.
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // The first frame on a new connection is the descriptor, so it is consumed here and later
    // reads line up with answers.
    hid::read_frame(fd);  // descriptor
    return fd;
}

// One read command and one data-report get per seven bytes, as the library
// sends them, without anything the library does around them.
bool raw_whole_read(int fd, size_t size) {
    // The size goes high byte then low byte into bytes 4 and 5; for example, 2048 becomes 0x08,
    // 0x00.
    const uint8_t command[8] = {0x40, 0x09, 0, 0, static_cast<uint8_t>(size >> 8),
                                static_cast<uint8_t>(size), 0, 0};
    if (!hid::write_frame(fd, hid::FrameKind::SetFeature, command) || !hid::read_frame(fd))
        return false;
    // Each get stands for up to seven bytes, so the loop runs ceil(size/7) times; a size of 164
    // takes 24 gets.
    for (size_t done = 0; done < size; done += 7) {
        const uint8_t get[8] = {0x41};
        if (!hid::write_frame(fd, hid::FrameKind::GetFeature, get) || !hid::read_frame(fd))
            return false;
    }
    return true;
}

// One round trip for the command plus one per seven-byte chunk; for example, 2048 gives 1 + 2054/7
// = 294.
int64_t round_trips(size_t size) { return 1 + static_cast<int64_t>((size + 6) / 7); }

template <typename Read>
void library_read(benchmark::State& state, size_t size, Read read) {
    // Forces the one-time setup before the timed loop, so plugging and Init are not measured.
    bench();
    // A library read reports success as 0; any other value marks the run as an error.
    for (auto _ : state)
        if (read() != 0) state.SkipWithError("read failed");
    // The counter is computed from the size, not counted on the wire, so both rows of a family
    // show the same figure.
    state.counters["round_trips"] = static_cast<double>(round_trips(size));
}

void raw_read(benchmark::State& state, const char* socket, size_t size) {
    const int fd = connect_to(bench().dir / socket);
    if (fd < 0) {
        state.SkipWithError("no simulated mouse");
        return;
    }
    // One connection serves every iteration and is closed only after the loop.
    for (auto _ : state)
        if (!raw_whole_read(fd, size)) state.SkipWithError("round trip failed");
    ::close(fd);
    state.counters["round_trips"] = static_cast<double>(round_trips(size));
}

void BM_CorvixWholeRead(benchmark::State& state) {
    library_read(state, corvix::kCorvixLayout.memory_size,
                 corvix::test::corvix_library().fn.ReadMCUDevice_Corvix);
}
void BM_CorvixRawRoundTrips(benchmark::State& state) {
    raw_read(state, "corvix.1.sock", corvix::kCorvixLayout.memory_size);
}
void BM_CorvixDriverWholeRead(benchmark::State& state) {
    library_read(state, corvix::kCorvixDriverLayout.memory_size,
                 corvix::test::corvix_driver_library().fn.ReadMCUDevice_Corvix_Driver);
}
void BM_CorvixDriverRawRoundTrips(benchmark::State& state) {
    raw_read(state, "corvix-driver.1.sock", corvix::kCorvixDriverLayout.memory_size);
}

BENCHMARK(BM_CorvixWholeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorvixRawRoundTrips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorvixDriverWholeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorvixDriverRawRoundTrips)->Unit(benchmark::kMillisecond);

}  // namespace
