#include "platform/device_interface_notifier.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using Event = DeviceInterfaceNotifier::Event;

bool isSocketName(std::string_view name) {
    constexpr std::string_view suffix = ".sock";
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

}  // namespace

DeviceInterfaceNotifier::Options DeviceInterfaceNotifier::Options::fromEnvironment() {
    Options options;
    if (const char* dir = std::getenv("VORTELIN_VHID_DIR"); dir && *dir) options.virtualBusDir = dir;
    return options;
}

class DeviceInterfaceNotifier::Watcher {
public:
    Watcher(Callback callback, const Options& options)
        : callback_(std::move(callback)), coalesce_(options.coalesce) {
        stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (options.watchSystem) openUdev();
        if (options.virtualBusDir) openInotify(*options.virtualBusDir);
        if (stopFd_ >= 0) thread_ = std::thread([this] { run(); });
    }

    ~Watcher() {
        if (thread_.joinable()) {
            // An eventfd write only fails when its counter would overflow.
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(stopFd_, &one, sizeof one);
            thread_.join();
        }
        if (monitor_) udev_monitor_unref(monitor_);
        if (udev_) udev_unref(udev_);
        if (inotifyFd_ >= 0) close(inotifyFd_);
        if (stopFd_ >= 0) close(stopFd_);
    }

    bool watchingSystem() const { return monitor_ != nullptr; }
    bool watchingVirtualBus() const { return inotifyFd_ >= 0; }

private:
    void openUdev() {
        udev_ = udev_new();
        if (!udev_) return;
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0) {
            if (monitor_) udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    }

    void openInotify(const std::string& dir) {
        // The bus may start after the program: make sure there is a folder to watch.
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        inotifyFd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotifyFd_ < 0) return;
        if (inotify_add_watch(inotifyFd_, dir.c_str(),
                              IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR) < 0) {
            close(inotifyFd_);
            inotifyFd_ = -1;
        }
    }

    void run() {
        std::vector<pollfd> fds{{stopFd_, POLLIN, 0}};
        if (monitor_) fds.push_back({udev_monitor_get_fd(monitor_), POLLIN, 0});
        if (inotifyFd_ >= 0) fds.push_back({inotifyFd_, POLLIN, 0});

        for (;;) {
            int timeout = -1;
            if (!pending_.empty()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
                timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
            }
            if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
            if (fds[0].revents) return;
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                if (monitor_ && fds[i].fd == udev_monitor_get_fd(monitor_)) {
                    drainUdev();
                } else {
                    drainInotify();
                }
            }
            if (!pending_.empty() && Clock::now() >= deadline_) flush();
        }
    }

    void drainUdev() {
        while (udev_device* device = udev_monitor_receive_device(monitor_)) {
            const char* action = udev_device_get_action(device);
            if (action && std::strcmp(action, "add") == 0) note(Event::Arrival);
            if (action && std::strcmp(action, "remove") == 0) note(Event::Removal);
            udev_device_unref(device);
        }
    }

    void drainInotify() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t size = read(inotifyFd_, buffer, sizeof buffer);
            if (size <= 0) return;
            for (ssize_t offset = 0; offset < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // Events were lost (a burst of files came faster than we read):
                // any device may have come or gone, so both are looked at.
                if (event->mask & IN_Q_OVERFLOW) {
                    note(Event::Removal);
                    note(Event::Arrival);
                    continue;
                }
                if (event->len == 0 || !isSocketName(event->name)) continue;
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) note(Event::Arrival);
                if (event->mask & (IN_DELETE | IN_MOVED_FROM)) note(Event::Removal);
            }
        }
    }

    // Events are reported in the order of their first occurrence in the window,
    // so a quick unplug and replug still reads as removal, then arrival.
    void note(Event event) {
        if (pending_.empty()) deadline_ = Clock::now() + coalesce_;
        for (Event seen : pending_) {
            if (seen == event) return;
        }
        pending_.push_back(event);
    }

    void flush() {
        for (Event event : pending_) callback_(event);
        pending_.clear();
    }

    Callback callback_;
    std::chrono::milliseconds coalesce_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int inotifyFd_ = -1;
    int stopFd_ = -1;
    std::vector<Event> pending_;
    Clock::time_point deadline_{};
    std::thread thread_;
};

DeviceInterfaceNotifier::DeviceInterfaceNotifier(Callback callback, Options options)
    : watcher_(std::make_unique<Watcher>(std::move(callback), options)) {}

DeviceInterfaceNotifier::~DeviceInterfaceNotifier() = default;

bool DeviceInterfaceNotifier::watchingSystem() const { return watcher_->watchingSystem(); }
bool DeviceInterfaceNotifier::watchingVirtualBus() const { return watcher_->watchingVirtualBus(); }

}  // namespace platform
