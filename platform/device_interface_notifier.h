#pragma once
// Tells the program that a HID interface came or went, so that it can look
// for devices again. Sources: the system's hidraw nodes (udev) and, when the
// virtual HID bus is in use, the socket files of its directory.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class DeviceInterfaceNotifier {
public:
    enum class Event { Arrival, Removal };
    using Callback = std::function<void(Event)>;

    struct Options {
        bool watchSystem = true;                    // udev monitor on hidraw add/remove
        std::optional<std::string> virtualBusDir;   // inotify on "*.sock" in this folder
        // One device is several interfaces (sockets, nodes) that come and go
        // together: events of a kind within this window become one.
        std::chrono::milliseconds coalesce{100};

        // System watch on; the virtual bus folder from VORTELIN_VHID_DIR.
        static Options fromEnvironment();
    };

    // Starts the watching thread; `callback` runs on that thread.
    DeviceInterfaceNotifier(Callback callback, Options options = Options::fromEnvironment());
    // Stops and joins the thread; no callback runs after it returns.
    ~DeviceInterfaceNotifier();
    DeviceInterfaceNotifier(const DeviceInterfaceNotifier&) = delete;
    DeviceInterfaceNotifier& operator=(const DeviceInterfaceNotifier&) = delete;

    // Whether each source could be set up (a container may lack udev).
    bool watchingSystem() const;
    bool watchingVirtualBus() const;

private:
    class Watcher;
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace platform
