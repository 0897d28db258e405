#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "corvix/family_layout.h"
#include "quoll_firmware.h"

#include "halvaneit_families.h"

namespace quoll::sim {

// A Corvix controller's firmware as the host sees it: its memory (2048 or
// 40960 bytes by family) behind 8-byte feature reports 0x40 (command: block
// read 0x09 or block write 0x07, address and length big-endian) and 0x41
// (seven data bytes), and input report 0x42 for the mouse's own buttons.
// Thread-safe: every member takes the model's lock.
class CorvixFirmware {
  public:
    CorvixFirmware(const corvix::FamilyLayout& layout, std::vector<uint8_t> memory);

    // Host sets a feature report (byte 0 = report ID). False = refused.
    bool set_feature(std::span<const uint8_t> report);
    // Host gets a feature report: report[0] names the ID on entry. False = refused.
    bool get_feature(std::span<uint8_t> report);

    const corvix::FamilyLayout& layout() const { return layout_; }
    std::vector<uint8_t> memory() const;
    void set_memory(std::span<const uint8_t> memory);
    // Setting a plan starts its counts afresh.
    void set_faults(const FaultPlan& faults);
    // Back on the bus after the plan's unplug: answering again.
    void rejoin();
    // Reports seen since the plan was set.
    FaultInjector::Counts fault_counts() const;
    // Block writes the host has completed, and reads it has started.
    int completed_writes() const;
    int started_reads() const;

    // The mouse's own buttons: change the key mode (0-1) or the current DPI
    // level (counted from 0), keep the settings block's checksum valid, and
    // return the input report for the listeners (empty for a family that
    // does not report its buttons).
    std::vector<uint8_t> press_profile_button(int profile);
    std::vector<uint8_t> press_dpi_button(int level);

    // Called, outside the lock, whenever memory changed.
    void on_memory_changed(std::function<void()> handler);
    // Called, outside the lock, when the fault plan takes the device off the
    // bus: whoever plays it unplugs it.
    void on_unplug(std::function<void()> handler);

    static constexpr uint8_t kCommandReport = halvaneit::kCommandReportId;
    static constexpr uint8_t kDataReport = halvaneit::kDataReportId;
    static constexpr uint8_t kNotifyReport = halvaneit::kNotifyReportId;
    static constexpr uint8_t kBlockRead = 0x09;
    static constexpr uint8_t kBlockWrite = 0x07;
    static constexpr size_t kReportLength = 8;
    static constexpr size_t kInputReportLength = 8;

  private:
    struct Transfer {
        uint8_t command = 0;  // 0 = none pending
        uint32_t address = 0;
        uint32_t length = 0;
        uint32_t done = 0;
        bool stored = false;  // a write has changed memory
    };

    bool handle_command(std::span<const uint8_t> report, bool& changed);
    bool handle_data_set(std::span<const uint8_t> report, bool& changed);
    void next_read_chunk(std::span<uint8_t> data);
    // Whether the plan lets this report through; sets `unplug` when it
    // takes the device off the bus.
    bool answer_this_report(bool command, bool& unplug);
    bool drop_this_data_report();
    void notify_unplug(bool unplug);
    std::vector<uint8_t> press_button(uint16_t address, int value, uint8_t what);
    void notify_changed(bool changed);

    const corvix::FamilyLayout& layout_;
    mutable std::mutex mutex_;
    std::vector<uint8_t> memory_;
    FaultInjector faults_;
    Transfer transfer_{};
    int completed_writes_ = 0;
    int started_reads_ = 0;
    std::function<void()> memory_changed_handler_;
    std::function<void()> unplug_handler_;
};

}  // namespace quoll::sim
