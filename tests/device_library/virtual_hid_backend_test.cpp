/*
 * Tests the virtual HID backend against simulated Quolls in a temporary folder. Each mouse named n
 * shows up as n.0.sock, which has no feature reports, and n.1.sock, which carries both feature and
 * input reports. The tests cover which files are listed and in what order, capabilities taken from
 * the descriptor frame, requests on one connection while input reports arrive on another, ending a
 * blocked read, the bus chosen from VORTELIN_VHID_DIR at each call, and the lock file that
 * serializes transactions across connections and processes. Tests that set the variable unset it
 * when they finish.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "context/device_context.h"
#include "hid/hid_device_finder.h"
#include "hid/lock_wait.h"
#include "hid/virtual_hid_backend.h"
#include "simulated_quoll.h"
#include "test_support.h"

namespace quoll::test {
namespace {

using namespace std::chrono_literals;

class VirtualHidBackendTest : public ::testing::Test {
protected:
    // EXPECT rather than ASSERT: a mouse that fails to plug is reported, and the test goes on and
    // fails at its later checks.
    std::unique_ptr<sim::SimulatedQuoll> start_mouse(const std::string& name) {
        sim::SimulatedQuollOptions options;
        options.dir = dir.path();
        options.name = name;
        auto mouse = std::make_unique<sim::SimulatedQuoll>(options);
        EXPECT_TRUE(mouse->plug());
        return mouse;
    }

    platform::test::TempFolder dir;
};

TEST_F(VirtualHidBackendTest, ListsOnlySocketFilesInBytewiseOrder) {
    // b is plugged before a, so the order can only come from the names, not from when the sockets
    // appeared.
    auto b = start_mouse("b");
    auto a = start_mouse("a");
    std::ofstream(dir.path() + "/notes.txt") << "not an interface";
    hid::VirtualHidBackend backend(dir.path());
    EXPECT_EQ(backend.enumerate(),
              (std::vector<std::string>{dir.path() + "/a.0.sock", dir.path() + "/a.1.sock",
                                        dir.path() + "/b.0.sock", dir.path() + "/b.1.sock"}));
}

TEST_F(VirtualHidBackendTest, CapabilitiesComeFromTheDescriptorFrame) {
    auto mouse = start_mouse("m");
    hid::VirtualHidBackend backend(dir.path());
    auto pointer = backend.open(dir.path() + "/m.0.sock");
    auto config = backend.open(dir.path() + "/m.1.sock");
    ASSERT_TRUE(pointer && config);
    // The pointer interface has no feature reports; the configuration interface takes 8-byte
    // feature and input reports.
    EXPECT_EQ(pointer->caps()->feature_report_length, 0);
    EXPECT_EQ(config->caps()->feature_report_length, 8);
    EXPECT_EQ(config->caps()->input_report_length, 8);
    EXPECT_EQ(config->caps()->vendor_id, sim::kDefaultVendorId);
    // A path with nothing behind it opens to null.
    EXPECT_FALSE(backend.open(dir.path() + "/missing.sock"));
}

TEST_F(VirtualHidBackendTest, FeatureReportsAndInputReportsOnTwoConnections) {
    auto mouse = start_mouse("m");
    hid::VirtualHidBackend backend(dir.path());
    auto opened = hid::open_matching_interface(backend, sim::kDefaultVendorId,
                                               sim::kDefaultProductId);
    // Both connections are needed: command for the feature reports, notification for the input
    // reports.
    ASSERT_TRUE(opened && opened->notification);

    // Identify: command, then the answer in a data report.
    const uint8_t identify[8] = {0x40, 0x0D, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(opened->command->send_feature_report(identify));
    // The first byte picks data report 0x41; the answer is written over this buffer.
    uint8_t answer[8] = {0x41};
    ASSERT_TRUE(opened->command->get_feature_report(answer));
    EXPECT_EQ(answer[2], 0x3A);

    std::vector<uint8_t> report(8);
    // Pressed after a delay, so the read below is most likely already waiting when the report
    // arrives.
    std::thread press([&] {
        std::this_thread::sleep_for(50ms);
        mouse->press_profile_button(2);
    });
    ASSERT_TRUE(opened->notification->read_input_report(report));
    press.join();
    EXPECT_EQ(report[0], 0x42);
    EXPECT_EQ(report[3], 0x00);
    // The listening connection takes no requests any more.
    EXPECT_FALSE(opened->notification->send_feature_report(identify));
}

TEST_F(VirtualHidBackendTest, InterruptAndUnplugEndABlockedRead) {
    auto mouse = start_mouse("m");
    hid::VirtualHidBackend backend(dir.path());
    auto first = backend.open(dir.path() + "/m.1.sock");
    // Two connections to one socket: the first read is ended by interrupt, the second by unplug.
    auto second = backend.open(dir.path() + "/m.1.sock");
    std::vector<uint8_t> report(8);

    std::thread waker([&] {
        std::this_thread::sleep_for(50ms);
        first->interrupt();
    });
    EXPECT_FALSE(first->read_input_report(report));
    waker.join();

    std::thread unplugger([&] {
        std::this_thread::sleep_for(50ms);
        mouse->unplug();
    });
    EXPECT_FALSE(second->read_input_report(report));
    unplugger.join();
    // Unplugging also removes the socket file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/m.1.sock"));
}

TEST_F(VirtualHidBackendTest, ButtonPressedRightAfterOpenIsNotLost) {
    auto mouse = start_mouse("m");
    ::setenv("VORTELIN_VHID_DIR", dir.path().c_str(), 1);
    // make_default_backend picks up the folder just set in the environment.
    DeviceContext context(hid::make_default_backend, real_sleeper());
    ASSERT_EQ(context.init(sim::kDefaultVendorId, sim::kDefaultProductId, 0), kOk);
    std::this_thread::sleep_for(50ms);  // let the device take in what the open sent
    mouse->press_profile_button(2);     // before anything reads input reports
    // A later press to profile 1 keeps get_change_data from waiting forever if the first press is
    // lost, so the check below reports the loss rather than hanging.
    std::thread second_press([&] {
        std::this_thread::sleep_for(1s);
        mouse->press_profile_button(1);
    });
    int change = 0;
    EXPECT_EQ(context.get_change_data(&change), kOk);
    second_press.join();
    // Bits 16 to 23 of the change value carry the profile that was pressed, 2 here.
    EXPECT_EQ((change >> 16) & 0xFF, 2) << "the first press was lost";
    ::unsetenv("VORTELIN_VHID_DIR");
}

TEST_F(VirtualHidBackendTest, EnvironmentSelectsTheBusAtEveryCall) {
    auto mouse = start_mouse("m");
    ::setenv("VORTELIN_VHID_DIR", dir.path().c_str(), 1);
    // The mouse's two interfaces.
    EXPECT_EQ(hid::make_default_backend()->enumerate().size(), 2u);
    platform::test::TempFolder other;
    ::setenv("VORTELIN_VHID_DIR", other.path().c_str(), 1);
    // The same call now looks in the empty folder.
    EXPECT_TRUE(hid::make_default_backend()->enumerate().empty());
    ::unsetenv("VORTELIN_VHID_DIR");
}

// Two programs on one interface take turns: the lock file beside the socket
// is shared by every connection, it is no interface itself, and a program
// that dies holding it lets go of it with its descriptors.
TEST_F(VirtualHidBackendTest, TransactionLockIsSharedByConnectionsAndNoInterface) {
    auto mouse = start_mouse("m");
    hid::VirtualHidBackend backend(dir.path());
    const std::string config = dir.path() + "/m.1.sock";
    auto first = backend.open(config);
    auto second = backend.open(config);
    ASSERT_TRUE(first && second);

    ASSERT_TRUE(first->lock_transactions());
    // Locking creates m.1.sock.lock beside the socket, yet enumerate still lists only the two
    // sockets.
    EXPECT_TRUE(std::filesystem::exists(config + ".lock"));
    EXPECT_EQ(backend.enumerate(),
              (std::vector<std::string>{dir.path() + "/m.0.sock", config}));

    // Set just before the first connection unlocks, so it reads true in the thread only if that
    // thread's lock waited for the unlock.
    std::atomic<bool> first_let_go = false;
    bool second_waited = false;
    std::thread other([&] {
        EXPECT_TRUE(second->lock_transactions());
        second_waited = first_let_go;
        second->unlock_transactions();
    });
    first_let_go = true;
    first->unlock_transactions();
    other.join();
    EXPECT_TRUE(second_waited);
}

TEST_F(VirtualHidBackendTest, TransactionLockOfAKilledProgramIsReleased) {
    auto mouse = start_mouse("m");
    hid::VirtualHidBackend backend(dir.path());
    const std::string config = dir.path() + "/m.1.sock";
    auto device = backend.open(config);
    ASSERT_TRUE(device);

    // The pipe makes the parent wait until the child holds the lock before killing it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A program stopped in the middle of a transaction.
        const int fd = ::open((config + ".lock").c_str(), O_RDONLY | O_CREAT, 0666);
        // 'y' only when the exclusive lock was taken.
        const char byte = ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        [[maybe_unused]] auto n = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(device->lock_transactions());
    // Far less than the lock timeout, so the lock was free at once rather than taken once the
    // timeout ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, hid::kTransactionLockTimeout / 2);
    device->unlock_transactions();
}

}  // namespace
}  // namespace quoll::test
