#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "context/callback_registry.h"
#include "context/library_thread.h"
#include "hid/hid_device.h"
#include "protocol/command_protocol.h"
#include "protocol/sleeper.h"

namespace quoll {

// Waits for the controller's change reports (the mouse's own profile and DPI
// buttons), reads the new state and tells the registered change callback.
class NotificationThread {
public:
    // Reads the device's state after a change report: false when the reads
    // failed and no change should be reported.
    using ChangeReader = std::function<bool(int& profile, int& cpi_level)>;

    // With the Quoll controller's state reads.
    NotificationThread(CommandProtocol& protocol, Sleeper& sleeper, CallbackRegistry& callbacks);
    // For controllers that keep their profile and DPI level elsewhere.
    NotificationThread(CommandProtocol& protocol, Sleeper& sleeper, CallbackRegistry& callbacks,
                       ChangeReader read_change);
    // Wakes the thread and, where the platform allows it at unload, joins
    // it. On Windows the thread keeps the library loaded itself while it
    // runs, so this runs only once it has gone (or at process exit).
    ~NotificationThread();

    NotificationThread(const NotificationThread&) = delete;
    NotificationThread& operator=(const NotificationThread&) = delete;

    // The handle input reports are read from; replacing it wakes the thread.
    void attach(std::shared_ptr<hid::HidDevice> handle, int input_report_length);
    // Drops the handle and wakes a reader blocked on it.
    void detach();
    std::shared_ptr<hid::HidDevice> handle() const;
    int input_report_length() const;

    // Wants the thread running; starts one when none is alive.
    void start();
    // The thread ends at its next look at the flag.
    void stop();
    bool running() const;

private:
    void run();
    // The loop itself, until the thread is no longer wanted. Throws what a
    // read or a callback threw.
    void listen_until_stopped();
    void on_change_report();
    bool read_quoll_change(int& profile, int& cpi_level);

    CommandProtocol& protocol_;
    Sleeper& sleeper_;
    CallbackRegistry& callbacks_;
    ChangeReader read_change_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<hid::HidDevice> handle_;
    int input_report_length_ = 0;
    uint64_t generation_ = 0;  // bumped by every attach or detach
    bool running_ = false;
    bool alive_ = false;
    LibraryThread thread_;
};

}  // namespace quoll
