/*
 * Simulates a HID bus in-process. BusBackend enumerates and opens the interfaces registered on a
 * FirmwareBus, and each open returns a BusDevice. The device sends feature reports to its
 * interface's firmware model and takes input reports from a queue that belongs only to that
 * handle. One bus mutex guards the interfaces, unplugged paths, listeners and enumeration count.
 * Unplugging or sending collects the matching listeners under that mutex and signals them only
 * after releasing it. The per-interface switches are held through shared_ptr, so a test that flips
 * one after an open still reaches open handles. RecordingSleeper records each wait and runs an
 * optional hook in place of sleeping.
 */
#include "firmware_bus.h"

#include <algorithm>
#include <new>
#include <thread>

namespace quoll::test {

// Pending input reports of one open handle; gone releases a blocked read.
struct FirmwareBus::Listener {
    std::string path;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::vector<uint8_t>> reports;
    bool gone = false;
};

class BusDevice final : public hid::HidDevice {
public:
    // Path and capabilities are copied at open. The firmware and switches are shared, so later
    // changes made through the bus's Interface reach this handle.
    BusDevice(FirmwareBus& bus, FirmwareBus::Interface& iface)
        : bus_(bus), path_(iface.path), caps_(iface.caps), caps_readable_(iface.caps_readable),
          firmware_(iface.firmware), refuse_data_sets_(iface.refuse_data_sets), lock_log_(iface.lock_log),
          reads_that_throw_(iface.reads_that_throw),
          listener_(std::make_shared<FirmwareBus::Listener>()) {
        listener_->path = path_;
    }

    // listeners_ holds weak_ptrs, so a destroyed device simply expires. This method takes no lock
    // and relies on open() holding the bus mutex.
    void register_listener() { bus_.listeners_.push_back(listener_); }

    std::optional<hid::InterfaceCaps> caps() override {
        if (!caps_readable_) return std::nullopt;
        return caps_;
    }
    bool send_feature_report(std::span<const uint8_t> report) override {
        // An unplugged interface, or one without firmware, fails every feature transfer.
        if (!present() || !firmware_) return false;
        if (*refuse_data_sets_ && !report.empty() && report[0] == 0x41) return false;
        return firmware_->set_feature(report);
    }
    bool get_feature_report(std::span<uint8_t> report) override {
        if (!present() || !firmware_) return false;
        return firmware_->get_feature(report);
    }
    bool read_input_report(std::span<uint8_t> report) override {
        // The counter is decremented first and a positive old value throws; otherwise fetch_add
        // undoes the decrement. With 2: the first read (2→1) throws, the second (1→0) throws, and
        // the third goes 0→-1→0 and reads.
        if (reads_that_throw_->fetch_sub(1) > 0) throw std::bad_alloc();
        reads_that_throw_->fetch_add(1);  // never below zero
        std::unique_lock lock(listener_->mutex);
        // The predicate guards against spurious wakeups; reports queued before gone was set are
        // still delivered first.
        listener_->cv.wait(lock, [&] { return listener_->gone || !listener_->reports.empty(); });
        if (listener_->reports.empty()) return false;
        auto next = std::move(listener_->reports.front());
        listener_->reports.pop_front();
        // Zero-filling first pads a shorter report with zeros; a longer one is cut to the caller's
        // buffer.
        std::fill(report.begin(), report.end(), 0);
        std::copy_n(next.begin(), std::min(next.size(), report.size()), report.begin());
        return true;
    }
    // Only this handle's listener ends; other handles of the same interface keep reading.
    void interrupt() override {
        std::lock_guard lock(listener_->mutex);
        listener_->gone = true;
        listener_->cv.notify_all();
    }
    bool lock_transactions() override {
        std::lock_guard lock(lock_log_->mutex);
        // A refused attempt, with another program holding the lock, leaves no "lock" event.
        if (lock_log_->refuse_lock) return false;
        lock_log_->events.push_back("lock");
        return true;
    }
    void unlock_transactions() override {
        std::lock_guard lock(lock_log_->mutex);
        lock_log_->events.push_back("unlock");
    }

private:
    bool present() {
        std::lock_guard lock(bus_.mutex_);
        return std::find(bus_.unplugged_.begin(), bus_.unplugged_.end(), path_) ==
               bus_.unplugged_.end();
    }

    FirmwareBus& bus_;
    std::string path_;
    hid::InterfaceCaps caps_;
    bool caps_readable_;
    std::shared_ptr<sim::QuollFirmware> firmware_;
    std::shared_ptr<std::atomic<bool>> refuse_data_sets_;
    std::shared_ptr<TransactionLockLog> lock_log_;
    std::shared_ptr<std::atomic<int>> reads_that_throw_;
    std::shared_ptr<FirmwareBus::Listener> listener_;
};

class BusBackend final : public hid::HidBackend {
public:
    explicit BusBackend(FirmwareBus& bus) : bus_(bus) {}

    // Every call counts. A gap entry with an empty path is listed even if unplugged, keeping the
    // indices of later interfaces stable.
    std::vector<std::string> enumerate() override {
        std::lock_guard lock(bus_.mutex_);
        ++bus_.enumerations_;
        std::vector<std::string> paths;
        for (const auto& iface : bus_.interfaces_) {
            const bool unplugged = std::find(bus_.unplugged_.begin(), bus_.unplugged_.end(),
                                             iface.path) != bus_.unplugged_.end();
            if (!unplugged || iface.path.empty()) paths.push_back(iface.path);
        }
        return paths;
    }

    std::unique_ptr<hid::HidDevice> open(const std::string& path) override {
        std::lock_guard lock(bus_.mutex_);
        for (auto& iface : bus_.interfaces_) {
            // Empty paths are never opened, so gaps are listed but cannot be opened.
            if (iface.path != path || path.empty()) continue;
            if (!iface.openable) return nullptr;
            // With opens_before_failing = 2, the first two opens succeed and every later one
            // returns null.
            if (iface.opens_before_failing >= 0 && iface.times_opened >= iface.opens_before_failing)
                return nullptr;
            ++iface.times_opened;
            auto device = std::make_unique<BusDevice>(bus_, iface);
            device->register_listener();
            return device;
        }
        return nullptr;
    }

private:
    FirmwareBus& bus_;
};

std::shared_ptr<sim::QuollFirmware> FirmwareBus::add_quoll(const std::string& path, uint16_t vid,
                                                           uint16_t pid, sim::Layout layout,
                                                           const sim::ConfigMemory& memory) {
    Interface iface;
    iface.path = path;
    iface.caps = {vid, pid, 8, 8};
    iface.firmware = std::make_shared<sim::QuollFirmware>(memory, layout);
    return add_interface(std::move(iface)).firmware;
}

FirmwareBus::Interface& FirmwareBus::add_interface(Interface interface) {
    std::lock_guard lock(mutex_);
    // Pushing onto a deque keeps references to earlier elements valid, so references already
    // returned by add_interface stay usable.
    interfaces_.push_back(std::move(interface));
    return interfaces_.back();
}

FirmwareBus::Interface* FirmwareBus::find(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto& iface : interfaces_)
        if (iface.path == path) return &iface;
    return nullptr;
}

// A default Interface has an empty path and no firmware, which makes it a gap.
void FirmwareBus::add_gap() { add_interface(Interface{}); }

void FirmwareBus::unplug(const std::string& path) {
    std::vector<std::shared_ptr<Listener>> gone;
    {
        std::lock_guard lock(mutex_);
        // Unplugging twice records the path twice; plug's std::erase removes every copy.
        unplugged_.push_back(path);
        for (auto& weak : listeners_)
            if (auto l = weak.lock(); l && l->path == path) gone.push_back(l);
    }
    // Listener locks are taken only after the bus lock is released, so this thread never holds
    // both locks at once.
    for (auto& l : gone) {
        std::lock_guard lock(l->mutex);
        l->gone = true;
        l->cv.notify_all();
    }
}

void FirmwareBus::plug(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::erase(unplugged_, path);
}

void FirmwareBus::send_input_report(const std::string& path, std::vector<uint8_t> report) {
    std::vector<std::shared_ptr<Listener>> targets;
    {
        std::lock_guard lock(mutex_);
        for (auto& weak : listeners_)
            if (auto l = weak.lock(); l && l->path == path) targets.push_back(l);
    }
    for (auto& l : targets) {
        std::lock_guard lock(l->mutex);
        // A handle that is already gone gets no new reports.
        if (l->gone) continue;
        // Each target gets its own copy, because every handle has its own queue.
        l->reports.push_back(report);
        l->cv.notify_all();
    }
}

std::unique_ptr<hid::HidBackend> FirmwareBus::make_backend() {
    // The backend and its devices keep a reference to the bus, so the bus must outlive them.
    return std::make_unique<BusBackend>(*this);
}

int FirmwareBus::enumerations() const {
    std::lock_guard lock(mutex_);
    return enumerations_;
}

void RecordingSleeper::sleep_for(std::chrono::milliseconds duration) {
    std::function<void(int)> hook;
    int index;
    {
        std::lock_guard lock(mutex_);
        waits_.push_back(static_cast<long>(duration.count()));
        index = static_cast<int>(waits_.size()) - 1;
        // The hook is copied under the lock and called outside it, so a hook may call on_sleep or
        // waits without deadlocking.
        hook = hook_;
    }
    if (hook) hook(index);
    // Yielding in place of sleeping still lets other threads run between retries.
    std::this_thread::yield();
}

std::vector<long> RecordingSleeper::waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

void RecordingSleeper::on_sleep(std::function<void(int)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

}  // namespace quoll::test
