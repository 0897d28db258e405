// Peers on the virtual bus that stop answering, answer garbage or litter the
// folder: every host call returns within its timeout, a transaction on such a
// peer fails, and the real mouse beside them is still found.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include "context/device_context.h"
#include "hid/hid_device_finder.h"
#include "hid/virtual_hid_backend.h"
#include "hostile_bus_peer.h"
#include "simulated_quoll.h"
#include "test_support.h"

namespace quoll::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Short, so that the cases run in seconds; the defaults are only longer.
const hid::VirtualBusTimeouts kTimeouts{150ms, 300ms};
// What a call may take beyond its timeout on a loaded machine. A call that
// hangs takes far longer.
constexpr auto kSlack = 1500ms;

template <class Call>
auto timed(Clock::duration& took, Call call) {
    const auto start = Clock::now();
    auto result = call();
    took = Clock::now() - start;
    return result;
}

class VirtualBusHostileTest : public ::testing::Test {
protected:
    std::unique_ptr<sim::SimulatedQuoll> start_mouse() {
        sim::SimulatedQuollOptions options;
        options.dir = dir.path();
        options.name = "m";
        auto mouse = std::make_unique<sim::SimulatedQuoll>(options);
        EXPECT_TRUE(mouse->plug());
        return mouse;
    }
    BackendFactory backends() {
        return [this] { return std::make_unique<hid::VirtualHidBackend>(dir.path(), kTimeouts); };
    }
    std::vector<std::string> mouse_paths() const {
        return {dir.path() + "/m.0.sock", dir.path() + "/m.1.sock"};
    }

    platform::test::TempFolder dir;
};

TEST_F(VirtualBusHostileTest, EveryCallOnAHostilePeerReturnsInTimeAndTheMouseIsStillFound) {
    auto mouse = start_mouse();
    for (const Hostility hostility : every_hostility()) {
        SCOPED_TRACE(std::string(name_of(hostility)));
        HostileBusPeer peer(dir.path(), "0peer", hostility);
        hid::VirtualHidBackend backend(dir.path(), kTimeouts);
        Clock::duration took{};

        // Listed only when it describes itself, and asked at once with the rest.
        const auto paths = timed(took, [&] { return backend.enumerate(); });
        EXPECT_LT(took, kTimeouts.open + kSlack);
        auto expected = mouse_paths();
        if (describes_itself(hostility)) expected.insert(expected.begin(), peer.path());
        EXPECT_EQ(paths, expected);

        // Opened afresh (no connection left from the enumeration): in time.
        hid::VirtualHidBackend fresh(dir.path(), kTimeouts);
        auto device = timed(took, [&] { return fresh.open(peer.path()); });
        EXPECT_LT(took, kTimeouts.open + kSlack);
        EXPECT_EQ(device != nullptr, describes_itself(hostility));
        if (device) {
            // The first request waits out its timeout, then the connection
            // is dropped: the next fails at once, as on a device that is gone.
            uint8_t report[8] = {0x41};
            EXPECT_FALSE(timed(took, [&] { return device->get_feature_report(report); }));
            EXPECT_LT(took, kTimeouts.answer + kSlack);
            const uint8_t command[8] = {0x40, 0x0D};
            EXPECT_FALSE(timed(took, [&] { return device->send_feature_report(command); }));
            EXPECT_LT(took, kTimeouts.answer);
            EXPECT_FALSE(device->read_input_report(report));
        }

        // The library gets past a peer that is no interface to the mouse and
        // reads it whole. One that describes itself as a Quoll comes first
        // and is taken (the first match wins): its identify fails in time.
        DeviceContext context(backends(), real_sleeper());
        const HResult opened = timed(took, [&] {
            return context.init(sim::kDefaultVendorId, sim::kDefaultProductId, 0);
        });
        EXPECT_LT(took, kTimeouts.open + kTimeouts.answer + kSlack);
        EXPECT_EQ(opened == kOk, !describes_itself(hostility));
        int layout = 0;
        if (opened == kOk) {
            EXPECT_EQ(context.read(&layout), kOk);
        }
    }
}

// Only hostile peers: the library reports no device, in time.
TEST_F(VirtualBusHostileTest, WithOnlyHostilePeersNoDeviceIsFoundInTime) {
    const auto peers = hostile_peers(dir.path(), every_hostility());
    DeviceContext context(backends(), real_sleeper());
    Clock::duration took{};
    EXPECT_NE(timed(took, [&] { return context.init(sim::kDefaultVendorId, sim::kDefaultProductId, 0); }),
              kOk);
    // One wait for all silent peers, one answer timeout for each that
    // describes itself and then fails to answer.
    EXPECT_LT(took, kTimeouts.open + 4 * kTimeouts.answer + kSlack);
}

// Stale sockets of peers that died and plain files with the same ending, all
// sorting before the mouse: none counts as an interface, so none uses up the
// finder's 128 places, and the scan stays quick.
TEST_F(VirtualBusHostileTest, TenThousandJunkEntriesHideNoDevice) {
    constexpr int kJunk = 10'000;
    for (int i = 0; i < kJunk; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/a%05d.sock", i);
        const std::string path = dir.path() + name;
        if (i % 2 == 0) {
            std::ofstream(path) << "not a socket";
            continue;
        }
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);  // the file stays; nobody listens on it
    }
    auto mouse = start_mouse();

    hid::VirtualHidBackend backend(dir.path(), kTimeouts);
    Clock::duration took{};
    EXPECT_EQ(timed(took, [&] { return backend.enumerate(); }), mouse_paths());
    std::printf("scan of %d junk entries and one mouse: %.1f ms\n", kJunk,
                std::chrono::duration<double, std::milli>(took).count());
    EXPECT_LT(took, kSlack);

    DeviceContext context(backends(), real_sleeper());
    EXPECT_EQ(context.init(sim::kDefaultVendorId, sim::kDefaultProductId, 0), kOk);
}

// More silent peers than are asked at a time: each gets its full time, and
// the whole scan takes a few timeouts, not one per peer.
TEST_F(VirtualBusHostileTest, ManySilentPeersAreAskedTogether) {
    std::vector<std::unique_ptr<HostileBusPeer>> peers;
    for (int i = 0; i < 150; ++i)
        peers.push_back(std::make_unique<HostileBusPeer>(dir.path(), "0silent" + std::to_string(i),
                                                         Hostility::NeverAccepts));
    auto mouse = start_mouse();
    hid::VirtualHidBackend backend(dir.path(), kTimeouts);
    Clock::duration took{};
    EXPECT_EQ(timed(took, [&] { return backend.enumerate(); }), mouse_paths());
    EXPECT_LT(took, 3 * kTimeouts.open + kSlack);
}

// Input reports have no timeout: a mouse nobody touches is still there, and
// the notification thread would take a timeout for an unplug.
TEST_F(VirtualBusHostileTest, InputReportReadsWaitLongerThanAnyTimeout) {
    auto mouse = start_mouse();
    hid::VirtualHidBackend backend(dir.path(), kTimeouts);
    auto notifications = backend.open(dir.path() + "/m.1.sock");
    ASSERT_TRUE(notifications);
    notifications->listen();
    std::vector<uint8_t> report(8);
    auto read = std::async(std::launch::async, [&] { return notifications->read_input_report(report); });

    // Every timeout passes while the read waits.
    EXPECT_EQ(read.wait_for(3 * kTimeouts.answer), std::future_status::timeout);
    mouse->press_profile_button(2);
    ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(read.get());
    EXPECT_EQ(report[0], 0x42);
}

TEST(VirtualBusTimeoutsTest, EnvironmentShortensThemWithinBounds) {
    struct Case {
        const char* open;
        const char* answer;
        std::chrono::milliseconds want_open, want_answer;
    };
    const hid::VirtualBusTimeouts defaults;
    const Case cases[] = {
        {nullptr, nullptr, defaults.open, defaults.answer},
        {"40", "90", 40ms, 90ms},
        {"0", "-5", defaults.open, defaults.answer},
        {"12x", "", defaults.open, defaults.answer},
        {"60001", "60000", defaults.open, 60000ms},
    };
    for (const Case& c : cases) {
        platform::test::ScopedEnv open("VORTELIN_VHID_OPEN_TIMEOUT_MS",
                                       c.open ? std::optional<std::string>(c.open) : std::nullopt);
        platform::test::ScopedEnv answer("VORTELIN_VHID_ANSWER_TIMEOUT_MS",
                                         c.answer ? std::optional<std::string>(c.answer) : std::nullopt);
        const auto timeouts = hid::VirtualBusTimeouts::from_environment();
        EXPECT_EQ(timeouts.open, c.want_open) << (c.open ? c.open : "unset");
        EXPECT_EQ(timeouts.answer, c.want_answer) << (c.answer ? c.answer : "unset");
    }
}

}  // namespace
}  // namespace quoll::test
