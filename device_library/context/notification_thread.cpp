#include "notification_thread.h"

#include <array>
#include <vector>

#include "image/memory_map.h"
#include "transaction/device_transaction.h"

namespace quoll {

namespace {
// How long to rest on a handle whose reads fail before trying it again; a new
// handle wakes the thread at once. Keeps a gone device from costing CPU.
constexpr std::chrono::milliseconds kFailedReadPause{1000};
}  // namespace

NotificationThread::NotificationThread(CommandProtocol& protocol, Sleeper& sleeper,
                                       CallbackRegistry& callbacks)
    : NotificationThread(protocol, sleeper, callbacks, nullptr) {
    read_change_ = [this](int& profile, int& cpi_level) {
        return read_quoll_change(profile, cpi_level);
    };
}

NotificationThread::NotificationThread(CommandProtocol& protocol, Sleeper& sleeper,
                                       CallbackRegistry& callbacks, ChangeReader read_change)
    : protocol_(protocol),
      sleeper_(sleeper),
      callbacks_(callbacks),
      read_change_(std::move(read_change)) {}

NotificationThread::~NotificationThread() {
    std::shared_ptr<hid::HidDevice> handle;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        handle = handle_;
    }
    if (handle) handle->interrupt();
    wake_.notify_all();
    // LibraryThread's destructor joins, or on Windows lets go of a thread
    // that holds the library itself.
}

void NotificationThread::attach(std::shared_ptr<hid::HidDevice> handle, int input_report_length) {
    std::shared_ptr<hid::HidDevice> old;
    {
        std::lock_guard lock(mutex_);
        old = std::move(handle_);
        handle_ = std::move(handle);
        input_report_length_ = input_report_length;
        ++generation_;
    }
    if (old) old->interrupt();
    wake_.notify_all();
}

void NotificationThread::detach() { attach(nullptr, 0); }

std::shared_ptr<hid::HidDevice> NotificationThread::handle() const {
    std::lock_guard lock(mutex_);
    return handle_;
}

int NotificationThread::input_report_length() const {
    std::lock_guard lock(mutex_);
    return input_report_length_;
}

void NotificationThread::start() {
    std::lock_guard lock(mutex_);
    running_ = true;
    if (alive_) return;
    // A thread that ended after a failed open is joined and replaced, so that
    // notifications resume once the device is read again.
    thread_.join();
    // A thread that cannot be started throws before anything is marked
    // alive, so the next read tries again.
    thread_.start([this] { run(); });
    alive_ = true;
}

void NotificationThread::stop() {
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    wake_.notify_all();
}

bool NotificationThread::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void NotificationThread::run() {
    for (;;) {
        try {
            listen_until_stopped();
            return;
        } catch (...) {
            // Nothing may unwind out of the thread (that ends the process):
            // rest as after a failed read, then listen again.
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kFailedReadPause, [&] { return !running_; });
        }
    }
}

void NotificationThread::listen_until_stopped() {
    std::vector<uint8_t> report;
    for (;;) {
        std::shared_ptr<hid::HidDevice> handle;
        uint64_t generation;
        {
            std::unique_lock lock(mutex_);
            if (!running_) {
                alive_ = false;
                return;
            }
            handle = handle_;
            generation = generation_;
            report.assign(static_cast<size_t>(std::max(input_report_length_, 0)), 0);
            if (!handle) {
                wake_.wait(lock, [&] { return !running_ || generation_ != generation; });
                continue;
            }
        }

        if (!handle->read_input_report(report)) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kFailedReadPause,
                           [&] { return !running_ || generation_ != generation; });
            continue;
        }
        if (report.size() > 3 && report[0] == kNotifyReportId && report[3] == 0) on_change_report();
    }
}

void NotificationThread::on_change_report() {
    // The controller needs a moment before its state block shows the change.
    sleeper_.sleep_for(waits::kAfterChangeNotification);
    int profile = 0;
    int level = 0;
    if (!read_change_(profile, level)) return;
    QuollChangeCallback callback = callbacks_.change.load();
    if (callback) callback(&profile, &level, callbacks_.user.load());
}

bool NotificationThread::read_quoll_change(int& profile, int& level) {
    // A lost data report would read as profile 0 / level 1, and the program
    // would take that for the mouse's choice: both reads are proven (two
    // reads cut differently agree), and nothing is reported otherwise.
    DeviceTransaction tx(protocol_, sleeper_);
    std::array<uint8_t, 7> bytes{};
    if (failed(tx.read(ReadRegion{map::kKeyModeByte, bytes.size()}, bytes))) return false;
    profile = bytes[0] & 0x0F;
    if (failed(tx.read(ReadRegion{map::kCurrentCpiLevel, bytes.size()}, bytes))) return false;
    level = bytes[0] + 1;
    return true;
}

}  // namespace quoll
