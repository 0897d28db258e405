#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "protocol/sleeper.h"
#include "quoll_firmware.h"

namespace quoll::test {

// An in-process HID bus: each interface is either a firmware model (the
// configuration collection) or a plain collection with given capabilities.
// Lets the library's tests run without sockets and with exact control over
// plugging, capabilities and input reports.
struct TransactionLockLog {
    std::mutex mutex;
    std::vector<std::string> events;
    bool refuse_lock = false;
};

class FirmwareBus {
public:
    struct Interface {
        std::string path;
        hid::InterfaceCaps caps;
        std::shared_ptr<sim::QuollFirmware> firmware;  // null: no feature reports answered
        bool openable = true;
        bool caps_readable = true;
        int opens_before_failing = -1;  // -1: every open succeeds
        // While set, every data report (0x41) the host sends is refused.
        std::shared_ptr<std::atomic<bool>> refuse_data_sets =
            std::make_shared<std::atomic<bool>>(false);
        // The transaction lock as other programs see it: "lock" and "unlock"
        // in order, from every handle of the interface; while refuse_lock is
        // set another program keeps it.
        std::shared_ptr<TransactionLockLog> lock_log = std::make_shared<TransactionLockLog>();
        // Input-report reads that throw std::bad_alloc before the next one works.
        std::shared_ptr<std::atomic<int>> reads_that_throw = std::make_shared<std::atomic<int>>(0);
        int times_opened = 0;
    };

    // A Quoll configuration interface (8-byte feature and input reports).
    std::shared_ptr<sim::QuollFirmware> add_quoll(const std::string& path, uint16_t vid,
                                                  uint16_t pid, sim::Layout layout,
                                                  const sim::ConfigMemory& memory);
    Interface& add_interface(Interface interface);
    Interface* find(const std::string& path);

    // An empty path entry in the enumeration (an index without interface).
    void add_gap();
    void unplug(const std::string& path);
    void plug(const std::string& path);

    // Delivers an input report to every open handle of the interface.
    void send_input_report(const std::string& path, std::vector<uint8_t> report);

    std::unique_ptr<hid::HidBackend> make_backend();
    // How many times the bus was enumerated (one per open attempt).
    int enumerations() const;

private:
    friend class BusDevice;
    friend class BusBackend;
    struct Listener;

    mutable std::mutex mutex_;
    std::deque<Interface> interfaces_;  // stable references for add_interface()
    std::vector<std::string> unplugged_;
    std::vector<std::weak_ptr<Listener>> listeners_;
    int enumerations_ = 0;
};

// A sleeper that returns at once and remembers what it was asked to wait.
class RecordingSleeper final : public Sleeper {
public:
    void sleep_for(std::chrono::milliseconds duration) override;
    std::vector<long> waits() const;
    // Runs before each wait returns (e.g. to plug a device back in).
    void on_sleep(std::function<void(int index)> hook);

private:
    mutable std::mutex mutex_;
    std::vector<long> waits_;
    std::function<void(int)> hook_;
};

}  // namespace quoll::test
