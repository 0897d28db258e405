/*
 * Tests for the notifier watching only a temporary bus folder, where listening Unix socket files
 * stand for device interfaces. The notifier's callback fills an EventLog from its own thread while
 * the test thread waits in settle(), so each check sees the whole log so far, not only the new
 * events. The expected counts show the rules: several sockets of one device give one event, a move
 * into or out of the folder counts like a create or delete, other file names give nothing, and an
 * overflowed queue gives both kinds.
 */
#include "platform/device_interface_notifier.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Event = DeviceInterfaceNotifier::Event;

// Shared by the notifier's thread, which calls add(), and the test thread, which calls settle();
// the mutex guards events_ and changed_ wakes the waiter.
class EventLog {
public:
    void add(Event event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }
    // The events after waiting for `count` of them (or a timeout) and then a
    // quiet spell in which stragglers of a badly coalesced burst would show.
    std::vector<Event> settle(std::size_t count) {
        std::unique_lock lock(mutex_);
        // On timeout this returns anyway, so a missing event shows as a short log in the EXPECT
        // rather than a hang.
        changed_.wait_for(lock, 3s, [&] { return events_.size() >= count; });
        // This wait ends early only if an event beyond `count` arrives. With count 0 and a quiet
        // folder it takes the full 400 ms.
        changed_.wait_for(lock, 400ms, [&] { return events_.size() > count; });
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

// A device's interface as the virtual bus shows it: a listening socket file.
int bindSocket(const std::string& path) {
    // SOCK_CLOEXEC keeps the socket out of any child process the test starts.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most sizeof - 1 bytes leaves the last byte zero from the value-initialised
    // address, so the name is always terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    listen(fd, 1);
    return fd;
}

// Turning off system watching leaves the temporary folder as the only source of events.
DeviceInterfaceNotifier::Options busOnly(const std::string& dir) {
    DeviceInterfaceNotifier::Options options;
    options.watchSystem = false;
    options.virtualBusDir = dir;
    return options;
}

TEST(DeviceInterfaceNotifier, OneDevicesSocketsGiveOneArrivalAndOneRemoval) {
    test::TempFolder bus;
    EventLog log;
    DeviceInterfaceNotifier notifier([&](Event e) { log.add(e); }, busOnly(bus.path()));
    ASSERT_TRUE(notifier.watchingVirtualBus());

    // Two sockets of the same device, m1.0 and m1.1, must coalesce into a single Arrival.
    const int pointer = bindSocket(bus / "m1.0.sock");
    const int config = bindSocket(bus / "m1.1.sock");
    EXPECT_EQ(log.settle(1), (std::vector{Event::Arrival}));

    close(pointer);
    close(config);
    unlink((bus / "m1.0.sock").c_str());
    unlink((bus / "m1.1.sock").c_str());
    // The log still holds the earlier Arrival, so the full list is Arrival then Removal.
    EXPECT_EQ(log.settle(2), (std::vector{Event::Arrival, Event::Removal}));
}

TEST(DeviceInterfaceNotifier, MovesCountAndOtherFilesDoNot) {
    test::TempFolder bus, elsewhere;
    EventLog log;
    DeviceInterfaceNotifier notifier([&](Event e) { log.add(e); }, busOnly(bus.path()));

    // Neither a file without the .sock name in the bus nor a .sock file outside it may give an
    // event; settle(0) waits the quiet spell for one.
    std::ofstream(bus / "readme.txt") << "not a device";
    std::remove((bus / "readme.txt").c_str());
    std::ofstream(elsewhere / "d.sock") << "";
    EXPECT_TRUE(log.settle(0).empty());

    // d.sock is a plain file, not a socket: moving it in still counts as an arrival, so the name
    // decides, not the file type.
    ASSERT_EQ(std::rename((elsewhere / "d.sock").c_str(), (bus / "d.sock").c_str()), 0);
    EXPECT_EQ(log.settle(1), (std::vector{Event::Arrival}));
    ASSERT_EQ(std::rename((bus / "d.sock").c_str(), (elsewhere / "d.sock").c_str()), 0);
    EXPECT_EQ(log.settle(2), (std::vector{Event::Arrival, Event::Removal}));
}

TEST(DeviceInterfaceNotifier, QuickReplugKeepsItsOrder) {
    test::TempFolder bus;
    // The socket exists before the notifier starts, so no Arrival is expected for it; the log
    // begins with its Removal.
    const int old = bindSocket(bus / "m1.sock");
    EventLog log;
    DeviceInterfaceNotifier notifier([&](Event e) { log.add(e); }, busOnly(bus.path()));

    close(old);
    unlink((bus / "m1.sock").c_str());
    const int fresh = bindSocket(bus / "m1.sock");
    EXPECT_EQ(log.settle(2), (std::vector{Event::Removal, Event::Arrival}));
    close(fresh);
}

TEST(DeviceInterfaceNotifier, WatchesABusFolderThatDoesNotExistYet) {
    test::TempFolder base;
    const std::string dir = base / "later/vhid";
    EventLog log;
    DeviceInterfaceNotifier notifier([&](Event e) { log.add(e); }, busOnly(dir));
    ASSERT_TRUE(notifier.watchingVirtualBus());
    // bind only succeeds if the folder exists, and the test never creates it, so the notifier must
    // have made it.
    const int fd = bindSocket(dir + "/q.sock");
    EXPECT_EQ(log.settle(1), (std::vector{Event::Arrival}));
    close(fd);
}

// More files than the system queues events for, while the watcher is busy:
// the events lost may have been a device's, so both kinds are reported.
TEST(DeviceInterfaceNotifier, LostEventsReportARemovalAndAnArrival) {
    int queued = 0;
    // The system's queue limit decides how many files are needed to overflow it; a huge or
    // unreadable limit skips the test instead of making that many files.
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    if (queued <= 0 || queued > 100'000) GTEST_SKIP() << "inotify queue size unknown or too large";
    test::TempFolder bus;
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false, release = false;
    EventLog log;
    DeviceInterfaceNotifier notifier(
        [&](Event e) {
            std::unique_lock lock(mutex);
            if (!busy) {  // the first callback keeps the watcher away from its queue
                busy = true;
                changed.notify_all();
                // The notifier's thread stays blocked here until the test sets release, so the
                // files below pile up in the kernel queue unread.
                changed.wait(lock, [&] { return release; });
            }
            lock.unlock();
            log.add(e);
        },
        busOnly(bus.path()));
    const int first = bindSocket(bus / "first.sock");
    {
        std::unique_lock lock(mutex);
        // Only once the first callback is blocked can the flood be sure to overflow the queue.
        ASSERT_TRUE(changed.wait_for(lock, 3s, [&] { return busy; }));
    }
    // queued + 1 plain files, one more than the queue holds, named .sock so each would count.
    for (int i = 0; i <= queued; ++i) close(open((bus / ("junk" + std::to_string(i) + ".sock")).c_str(),
                                                 O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    // Notifying after the lock is dropped lets the woken callback take the mutex at once.
    changed.notify_all();
    // Only files were created: a removal comes from the lost events alone.
    const auto events = log.settle(3);
    // The search skips the first event, the Arrival for first.sock, and looks only at what the
    // overflow produced.
    EXPECT_NE(std::find(events.begin() + 1, events.end(), Event::Removal), events.end());
    EXPECT_NE(std::find(events.begin() + 1, events.end(), Event::Arrival), events.end());
    close(first);
}

TEST(DeviceInterfaceNotifier, NoCallbackAfterDestruction) {
    test::TempFolder bus;
    std::atomic<bool> destroyed = false, lateCall = false;
    {
        DeviceInterfaceNotifier notifier([&](Event) { lateCall = destroyed.load(); },
                                         busOnly(bus.path()));
        std::ofstream(bus / "x.sock") << "";
    }
    // Set only after the notifier's scope has ended; the 200 ms sleep gives any late delivery time
    // to show.
    destroyed = true;
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(lateCall);
}

TEST(DeviceInterfaceNotifier, EnvironmentSelectsTheBusFolder) {
    {
        // A set variable picks the bus folder but leaves system watching on.
        test::ScopedEnv bus("VORTELIN_VHID_DIR", "/run/somewhere");
        const auto options = DeviceInterfaceNotifier::Options::fromEnvironment();
        EXPECT_EQ(options.virtualBusDir, "/run/somewhere");
        EXPECT_TRUE(options.watchSystem);
    }
    test::ScopedEnv bus("VORTELIN_VHID_DIR", "");
    // An empty value counts as unset and leaves virtualBusDir empty.
    EXPECT_FALSE(DeviceInterfaceNotifier::Options::fromEnvironment().virtualBusDir);
}

}  // namespace
}  // namespace platform
