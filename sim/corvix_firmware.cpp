/*
 * Plays a Corvix controller's memory to the host through a two-step protocol: a command report
 * opens a Transfer (block read or write, big-endian address and length), then each data report
 * moves up to seven bytes, pushed by set_feature for writes and pulled by get_feature for reads,
 * until the length is used up and the transfer clears. The fault injector is asked per report
 * whether to answer, refuse or unplug, and may drop a data chunk. All state sits behind one mutex;
 * handlers are copied under it and run after releasing it.
 */
#include "corvix_firmware.h"

#include <algorithm>

#include "image/block_checksum.h"

namespace quoll::sim {

namespace {
// Payload per data report: the report length minus its ID byte, 7.
constexpr size_t kDataBytes = CorvixFirmware::kReportLength - 1;
}

CorvixFirmware::CorvixFirmware(const corvix::FamilyLayout& layout, std::vector<uint8_t> memory)
    : layout_(layout), memory_(std::move(memory)) {
    memory_.resize(layout_.memory_size);
}

std::vector<uint8_t> CorvixFirmware::memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

void CorvixFirmware::set_memory(std::span<const uint8_t> memory) {
    {
        std::lock_guard lock(mutex_);
        // Zeroing first leaves the tail of a short image zero; bytes past the memory size are
        // ignored, and a pending transfer is left as it was.
        std::fill(memory_.begin(), memory_.end(), 0);
        std::copy_n(memory.begin(), std::min(memory.size(), memory_.size()), memory_.begin());
    }
    notify_changed(true);
}

void CorvixFirmware::set_faults(const FaultPlan& faults) {
    std::lock_guard lock(mutex_);
    faults_.set_plan(faults);
}

FaultInjector::Counts CorvixFirmware::fault_counts() const {
    std::lock_guard lock(mutex_);
    return faults_.counts();
}

void CorvixFirmware::rejoin() {
    std::lock_guard lock(mutex_);
    faults_.rejoin();
    transfer_ = {};
}

int CorvixFirmware::completed_writes() const {
    std::lock_guard lock(mutex_);
    return completed_writes_;
}

int CorvixFirmware::started_reads() const {
    std::lock_guard lock(mutex_);
    return started_reads_;
}

void CorvixFirmware::on_memory_changed(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    memory_changed_handler_ = std::move(handler);
}

void CorvixFirmware::on_unplug(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    unplug_handler_ = std::move(handler);
}

// Here and in notify_changed the handler is copied under the lock and run after it, so it may call
// back into this object without deadlocking on the non-recursive mutex.
void CorvixFirmware::notify_unplug(bool unplug) {
    if (!unplug) return;
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = unplug_handler_;
    }
    if (handler) handler();
}

void CorvixFirmware::notify_changed(bool changed) {
    if (!changed) return;
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = memory_changed_handler_;
    }
    if (handler) handler();
}

bool CorvixFirmware::answer_this_report(bool command, bool& unplug) {
    switch (faults_.on_report(command)) {
        case FaultInjector::Verdict::Answer: return true;
        case FaultInjector::Verdict::Refuse: return false;
        case FaultInjector::Verdict::Unplug: unplug = true; return false;
    }
    return false;
}

bool CorvixFirmware::drop_this_data_report() { return faults_.drop_data_report(); }

bool CorvixFirmware::set_feature(std::span<const uint8_t> report) {
    bool changed = false;
    bool accepted = false;
    bool unplug = false;
    {
        std::lock_guard lock(mutex_);
        const bool command = !report.empty() && report[0] == kCommandReport;
        // A report of the wrong length is refused before the plan sees it, so it is not counted;
        // one with an ID other than command or data passes the plan but is refused.
        if (report.size() == kReportLength && answer_this_report(command, unplug)) {
            if (report[0] == kCommandReport)
                accepted = handle_command(report, changed);
            else if (report[0] == kDataReport)
                accepted = handle_data_set(report, changed);
        }
    }
    notify_changed(changed);
    notify_unplug(unplug);
    return accepted;
}

bool CorvixFirmware::handle_command(std::span<const uint8_t> report, bool& changed) {
    // A new command ends whatever transfer was under way.
    changed = transfer_.stored;
    transfer_ = {};
    const uint8_t code = report[1];
    const uint32_t address = (report[2] << 8) | report[3];
    const uint32_t length = (report[4] << 8) | report[5];
    if (length == 0) return false;
    const bool identity =
        address == corvix::map::kIdentityAddress && length <= corvix::map::kIdentitySize;
    // The identity area may be read even past the end of memory; other reads and every write must
    // fit: with 2048 bytes, address 0x07F8 and length 16 end at 2056 and are refused. A zero
    // length is refused above and leaves nothing pending.
    if (code == kBlockRead && (identity || address + length <= memory_.size())) {
        ++started_reads_;
    } else if (code != kBlockWrite || address + length > memory_.size()) {
        return false;
    }
    transfer_ = {code, address, length, 0, false};
    return true;
}

bool CorvixFirmware::handle_data_set(std::span<const uint8_t> report, bool& changed) {
    if (transfer_.command != kBlockWrite) return false;
    // A 16-byte write takes three data reports carrying 7, 7 and 2 bytes; the rest of the last
    // report is ignored.
    const uint32_t n = std::min<uint32_t>(kDataBytes, transfer_.length - transfer_.done);
    // A dropped chunk still advances done, so later chunks land in place and the dropped bytes
    // keep their old contents.
    if (!drop_this_data_report()) {
        std::copy_n(report.begin() + 1, n, memory_.begin() + transfer_.address + transfer_.done);
        transfer_.stored = true;
    }
    transfer_.done += n;
    // The write counts as completed even when every chunk was dropped, but signals a change only
    // if one was stored.
    if (transfer_.done >= transfer_.length) {
        changed = transfer_.stored;
        ++completed_writes_;
        transfer_ = {};
    }
    return true;
}

void CorvixFirmware::next_read_chunk(std::span<uint8_t> data) {
    std::fill(data.begin(), data.end(), 0);
    const uint32_t n = std::min<uint32_t>(kDataBytes, transfer_.length - transfer_.done);
    if (transfer_.address == corvix::map::kIdentityAddress) {
        const auto answer = corvix::identity_answer(layout_);
        std::copy_n(answer.begin() + transfer_.done, n, data.begin());
    } else {
        std::copy_n(memory_.begin() + transfer_.address + transfer_.done, n, data.begin());
    }
    transfer_.done += n;
    // Once the length is used up the transfer clears, so further data gets are refused until the
    // next read command.
    if (transfer_.done >= transfer_.length) transfer_ = {};
}

bool CorvixFirmware::get_feature(std::span<uint8_t> report) {
    bool unplug = false;
    bool accepted = false;
    {
        std::lock_guard lock(mutex_);
        // Without a pending read, or with another ID or length, the report is refused without
        // asking the fault plan.
        if (report.size() == kReportLength && report[0] == kDataReport &&
            transfer_.command == kBlockRead) {
            const bool refused = !answer_this_report(false, unplug);
            const bool dropped = !refused && drop_this_data_report();
            // A refused or lost answer still uses its chunk up: the host moves on.
            next_read_chunk(report.subspan(1));
            // A dropped chunk is answered with zeros and still accepted; a refused one is filled
            // too but returns false.
            if (dropped) std::fill(report.begin() + 1, report.end(), 0);
            accepted = !refused;
        }
    }
    notify_unplug(unplug);
    return accepted;
}

std::vector<uint8_t> CorvixFirmware::press_button(uint16_t address, int value, uint8_t what) {
    {
        std::lock_guard lock(mutex_);
        // Only the low byte of value is stored; this skips the fault plan and leaves a pending
        // transfer alone.
        memory_[address] = static_cast<uint8_t>(value);
        seal_block(std::span(memory_).subspan(corvix::map::kSettingsBlock.address,
                                              corvix::map::kSettingsBlock.size));
    }
    notify_changed(true);
    if (!layout_.change_reports) return {};
    return {kNotifyReport, what, static_cast<uint8_t>(value), 0, 0, 0, 0, 0};
}

std::vector<uint8_t> CorvixFirmware::press_profile_button(int profile) {
    return press_button(corvix::map::kKeyMode, profile, 0x01);
}

std::vector<uint8_t> CorvixFirmware::press_dpi_button(int level) {
    return press_button(corvix::map::kLedCpiWord, level, 0x02);
}

}  // namespace quoll::sim
