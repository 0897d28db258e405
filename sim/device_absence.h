#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quoll::sim {

// Takes a simulated device off the bus when it restarts or a fault pulls it
// out, and brings it back after its restart delay unless it never returns.
// The unplugging runs on a thread of its own: a report handler must not
// unplug the device it runs in.
class DeviceAbsence {
public:
    struct Settings {
        std::chrono::milliseconds restart_delay{300};
        bool never_return = false;  // gone until someone plugs it in again
    };

    DeviceAbsence(std::function<void()> unplug, std::function<bool()> plug_back,
                  Settings settings);
    ~DeviceAbsence();
    DeviceAbsence(const DeviceAbsence&) = delete;
    DeviceAbsence& operator=(const DeviceAbsence&) = delete;

    // Ends the thread that unplugs and plugs back; a departure asked for
    // later is not carried out. The object stays valid for report handlers
    // still running until the owner has unplugged the device.
    void stop();
    // From any thread: the device goes, and comes back later.
    void leave();
    // Waits until a departure asked for has unplugged the device, so that
    // a plug that follows is not undone by it.
    void settle();

private:
    void run();

    const std::function<void()> unplug_;
    const std::function<bool()> plug_back_;
    const Settings settings_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quoll::sim
