#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "fault_plan.h"

#include "halvaneit_families.h"

namespace quoll::sim {

constexpr size_t kConfigMemorySize = 2048;
using ConfigMemory = std::array<uint8_t, kConfigMemorySize>;

enum class Layout : int { Classic = 0, Strip = 1 };

// A register write the controller received (command 0x01).
struct RegisterWrite {
    uint8_t page = 0;
    uint8_t reg = 0;
    uint8_t value = 0;
    bool operator==(const RegisterWrite&) const = default;
};

// One feature report as it crossed the wire, for tests and traces. A set is
// logged with the bytes the host sent; a get with the bytes answered (or, when
// refused, the buffer as the host prepared it).
struct ReportRecord {
    bool from_host = true;  // false: the answer of a get
    bool accepted = true;
    std::vector<uint8_t> bytes;
};


// The Quoll controller's firmware, as far as the host can see it: 2048 bytes
// of configuration memory behind 8-byte feature reports 0x40 (command) and
// 0x41 (data), and input report 0x42 for changes made with the mouse's own
// buttons. Thread-safe: every member takes the model's lock.
class QuollFirmware {
  public:
    QuollFirmware(const ConfigMemory& memory, Layout layout);

    // Host sets a feature report (byte 0 = report ID). False = refused.
    bool set_feature(std::span<const uint8_t> report);
    // Host gets a feature report: report[0] names the ID on entry. False = refused.
    bool get_feature(std::span<uint8_t> report);

    ConfigMemory memory() const;
    void set_memory(const ConfigMemory& memory);
    Layout layout() const;
    // The three payload bytes the identify command answers with.
    void set_identify_answer(std::array<uint8_t, 3> answer);
    // Setting a plan starts its counts afresh.
    void set_faults(const FaultPlan& faults);
    // Back on the bus after the plan's unplug: answering again.
    void rejoin();
    // Reports seen since the plan was set.
    FaultInjector::Counts fault_counts() const;

    std::vector<RegisterWrite> register_writes() const;
    std::vector<ReportRecord> report_log() const;
    void clear_logs();
    // A long-running simulator turns the logs off so they do not grow forever.
    void set_logging(bool enabled);

    // The mouse's own buttons: change the active profile (0-2) or the current
    // DPI level (counted from 1), keep the state block's checksum valid, and
    // return the input report the device sends to its listeners.
    std::vector<uint8_t> press_profile_button(int profile);
    std::vector<uint8_t> press_dpi_button(int level);
    // Changes memory as the device itself does (a keyboard's own profile
    // key), with the change reported like a host's write. Bytes past the end
    // of memory are left out.
    void store(size_t address, std::span<const uint8_t> bytes);

    // Called, outside the lock, after a reset command has been accepted: the
    // device is about to re-enumerate.
    void on_reset(std::function<void()> handler);
    // Called, outside the lock, whenever configuration memory changed.
    void on_memory_changed(std::function<void()> handler);
    // Called, outside the lock, when the fault plan takes the device off the
    // bus: whoever plays it unplugs it.
    void on_unplug(std::function<void()> handler);

    static constexpr uint8_t kCommandReport = halvaneit::kCommandReportId;
    static constexpr uint8_t kDataReport = halvaneit::kDataReportId;
    static constexpr uint8_t kNotifyReport = halvaneit::kNotifyReportId;
    static constexpr size_t kReportLength = 8;
    static constexpr size_t kInputReportLength = 8;

  private:
    // What a report set in motion that must run after the lock is released.
    struct Effects {
        bool memory_changed = false;
        bool reset = false;
        bool unplug = false;
    };
    struct Transfer {
        uint8_t command = 0;  // 0 = none pending
        uint16_t address = 0;
        uint16_t length = 0;
        uint16_t done = 0;    // bytes moved so far
        bool stored = false;  // a write has changed memory
    };

    bool handle_set(std::span<const uint8_t> report, Effects& effects);
    bool handle_get(std::span<uint8_t> report, Effects& effects);
    bool handle_command(std::span<const uint8_t> report, Effects& effects);
    bool handle_data_set(std::span<const uint8_t> report, Effects& effects);
    // Moves the next chunk of a read into report[1..7]; an empty span throws
    // the chunk away.
    void next_read_chunk(std::span<uint8_t> report);
    // Whether the plan lets this report through; an unplug is noted in effects.
    bool answer_this_report(bool command, Effects& effects);
    bool drop_this_data_report();
    void end_transfer(Effects& effects);
    void run(const Effects& effects);

    mutable std::mutex mutex_;
    ConfigMemory memory_{};
    Layout layout_;
    std::array<uint8_t, 3> identify_{};
    FaultInjector faults_;
    Transfer transfer_{};
    bool logging_ = true;
    std::vector<RegisterWrite> register_writes_;
    std::vector<ReportRecord> log_;
    std::function<void()> reset_handler_;
    std::function<void()> memory_changed_handler_;
    std::function<void()> unplug_handler_;
};

// The identify answer a controller of this layout gives by default.
std::array<uint8_t, 3> default_identify_answer(Layout layout);

}  // namespace quoll::sim
