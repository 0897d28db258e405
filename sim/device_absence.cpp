/*
 * Runs the unplug and plug-back callbacks on a worker thread that the constructor starts. leave()
 * sets pending_ and wakes the worker. The worker unplugs, clears pending_ and wakes any settle()
 * waiters, then waits out restart_delay and plugs the device back, unless never_return is set.
 * stop() sets stopping_ and joins the worker; the destructor calls it, so the callbacks never run
 * after destruction.
 */
#include "device_absence.h"

#include <cstdio>

namespace quoll::sim {

DeviceAbsence::DeviceAbsence(std::function<void()> unplug, std::function<bool()> plug_back,
                             Settings settings)
    : unplug_(std::move(unplug)), plug_back_(std::move(plug_back)), settings_(settings) {
    thread_ = std::thread([this] { run(); });
}

DeviceAbsence::~DeviceAbsence() { stop(); }

void DeviceAbsence::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DeviceAbsence::leave() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    changed_.notify_all();
}

void DeviceAbsence::settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || !pending_; });
}

void DeviceAbsence::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || pending_; });
        if (stopping_) return;
        // unplug_ runs without the lock, so leave() and settle() callers on other threads are not
        // held up while the device goes.
        lock.unlock();
        unplug_();
        lock.lock();
        // pending_ is cleared only after unplug_ has returned, which is what settle() waits for.
        pending_ = false;
        changed_.notify_all();
        if (settings_.never_return) continue;
        // wait_for returns true only if stopping_ turned true within the delay, so a stop during
        // the delay skips plugging back.
        if (changed_.wait_for(lock, settings_.restart_delay, [this] { return stopping_; })) return;
        lock.unlock();
        if (!plug_back_()) std::fprintf(stderr, "cannot plug the device in again\n");
        lock.lock();
    }
}

}  // namespace quoll::sim
