/*
 * Emulates the controller's feature-report protocol over a configuration-memory image. set_feature
 * and get_feature take the mutex, run the fault check, and dispatch to handlers that update
 * transfer_ and collect Effects. The callbacks for memory changed, reset and unplug run afterwards
 * in run(), outside the lock. A block read, block write or state-read command opens a transfer
 * that later data reports fill or drain 7 bytes at a time, and an identify command is answered on
 * the next data get. Button presses and store() change memory directly and run the memory-changed
 * callback.
 */
#include "quoll_firmware.h"

#include <algorithm>

#include "image_checksums.h"

namespace quoll::sim {

namespace {

enum Command : uint8_t {
    kRegisterWrite = 0x01,
    kShortWrite = 0x05,
    kStateRead = 0x06,
    kBlockWrite = 0x07,
    kBlockRead = 0x09,
    kIdentify = 0x0D,
    kReset = 0x0E,
};

// A 20-byte transfer takes three data reports carrying 7, 7 and 6 bytes.
constexpr size_t kChunk = 7;  // payload bytes of one data report
// The first byte of the state block: the profile sits in the low nibble, the companion value in
// the high one.
constexpr size_t kProfileByte = 164;
constexpr size_t kCpiLevelByte = 166;

// High byte first: {0x03, 0xF0} reads as 0x03F0.
uint16_t big_endian(std::span<const uint8_t> report, size_t at) {
    return static_cast<uint16_t>(report[at] << 8 | report[at + 1]);
}

bool is_read(uint8_t command) {
    return command == kBlockRead || command == kStateRead;
}

// value is the profile from 0 for the profile button, but the level from 1 for the DPI button.
std::vector<uint8_t> notify_report(uint8_t value) {
    // Byte 3 = 0 tells the host that profile or level changed.
    return {QuollFirmware::kNotifyReport, 0x01, value, 0x00, 0x00, 0x00, 0x00, 0x00};
}

}  // namespace

// set_identify_answer() can replace this per-layout answer.
std::array<uint8_t, 3> default_identify_answer(Layout layout) {
    if (layout == Layout::Strip) return {0x60, 0x3A, 0xC0};
    return {0x45, 0x3A, 0x80};
}

QuollFirmware::QuollFirmware(const ConfigMemory& memory, Layout layout)
    : memory_(memory), layout_(layout), identify_(default_identify_answer(layout)) {}

// Effects run only after the lock is released, because the callbacks may call locking members such
// as memory(), and std::mutex is not recursive.
bool QuollFirmware::set_feature(std::span<const uint8_t> report) {
    Effects effects;
    bool accepted;
    {
        std::lock_guard lock(mutex_);
        accepted = handle_set(report, effects);
        if (logging_) log_.push_back({true, accepted, {report.begin(), report.end()}});
    }
    run(effects);
    return accepted;
}

bool QuollFirmware::get_feature(std::span<uint8_t> report) {
    Effects effects;
    bool accepted;
    {
        std::lock_guard lock(mutex_);
        accepted = handle_get(report, effects);
        if (logging_) log_.push_back({false, accepted, {report.begin(), report.end()}});
    }
    run(effects);
    return accepted;
}

bool QuollFirmware::handle_set(std::span<const uint8_t> report, Effects& effects) {
    // Whether the report is a command is decided before the length check, so even short reports
    // advance the fault counters.
    const bool command = !report.empty() && report[0] == kCommandReport;
    // The fault check comes first, so every report is counted, and a refused set leaves memory and
    // transfer state untouched.
    if (!answer_this_report(command, effects) || report.size() < kReportLength) return false;
    switch (report[0]) {
        case kCommandReport:
            return handle_command(report, effects);
        case kDataReport:
            return handle_data_set(report, effects);
        default:
            return false;
    }
}

bool QuollFirmware::handle_command(std::span<const uint8_t> report, Effects& effects) {
    // Whatever the code, a command ends the transfer before it.
    end_transfer(effects);
    switch (report[1]) {
        case kRegisterWrite:
            if (logging_) register_writes_.push_back({report[2], report[3], report[4]});
            return true;
        case kShortWrite: {
            // Byte 3 is the address, bytes 4 to 6 are the data and byte 7 is the count; the
            // one-byte address keeps the write near the start of memory.
            const size_t address = report[3];
            const size_t count = report[7];
            if (count < 1 || count > 3) return false;
            std::copy_n(report.begin() + 4, count, memory_.begin() + address);
            // Short writes carry no checksum: the controller keeps the
            // checksum of the block they land in right by itself.
            for (ChecksumBlock block : {kSettingsBlock, kStateBlock})
                if (address <= block.checksum && address + count > block.first &&
                    address + count - 1 != block.checksum)
                    seal_block(memory_, block);
            effects.memory_changed = true;
            return true;
        }
        case kStateRead:
        case kBlockRead:
        case kBlockWrite: {
            const uint16_t address = big_endian(report, 2);
            const uint16_t length = big_endian(report, 4);
            // The sum is taken in size_t, so a large address plus length cannot wrap past the
            // memory size.
            if (size_t{address} + length > kConfigMemorySize) return false;
            // A zero length is accepted but opens no transfer; any earlier transfer has already
            // ended above.
            if (length > 0) transfer_ = {report[1], address, length, 0, false};
            return true;
        }
        case kIdentify:
            // The three identify bytes are delivered on the next data get.
            transfer_ = {kIdentify, 0, 0, 0, false};
            return true;
        case kReset:
            effects.reset = true;
            return true;
        default:
            return false;
    }
}

bool QuollFirmware::handle_data_set(std::span<const uint8_t> report, Effects& effects) {
    // Data reports outside a block write are refused.
    if (transfer_.command != kBlockWrite) return false;
    const size_t n = std::min<size_t>(kChunk, transfer_.length - transfer_.done);
    if (!drop_this_data_report()) {
        // Bytes past the announced length are padding.
        std::copy_n(report.begin() + 1, n, memory_.begin() + transfer_.address + transfer_.done);
        // stored records that at least one chunk reached memory; a write whose every chunk was
        // dropped raises no memory change.
        transfer_.stored = true;
    }
    // done advances even for a dropped chunk, so the next chunk lands at its own offset and the
    // dropped bytes are lost.
    transfer_.done = static_cast<uint16_t>(transfer_.done + n);
    if (transfer_.done >= transfer_.length) end_transfer(effects);
    return true;
}

bool QuollFirmware::handle_get(std::span<uint8_t> report, Effects& effects) {
    if (report.empty()) return false;
    // A refused get still uses up the pending read chunk and drops a pending identify, as if the
    // answer had been lost on its way.
    if (!answer_this_report(false, effects)) {
        if (report[0] == kDataReport && is_read(transfer_.command)) next_read_chunk({});
        if (report[0] == kDataReport && transfer_.command == kIdentify) transfer_ = {};
        return false;
    }
    if (report.size() < kReportLength || report[0] != kDataReport) return false;
    // Zeroing first pads a short last chunk and makes a dropped chunk read as zeros.
    std::fill(report.begin() + 1, report.end(), 0);
    if (is_read(transfer_.command)) {
        next_read_chunk(report);
    } else if (transfer_.command == kIdentify) {
        std::copy(identify_.begin(), identify_.end(), report.begin() + 1);
        transfer_ = {};
    }
    // With nothing pending the answer is all zeros, which a host can tell.
    return true;
}

void QuollFirmware::next_read_chunk(std::span<uint8_t> report) {
    // For a 20-byte read the third call copies the final 6 bytes and then clears the transfer.
    const size_t n = std::min<size_t>(kChunk, transfer_.length - transfer_.done);
    if (!drop_this_data_report() && !report.empty())
        std::copy_n(memory_.begin() + transfer_.address + transfer_.done, n, report.begin() + 1);
    transfer_.done = static_cast<uint16_t>(transfer_.done + n);
    // Once the transfer is cleared, later gets answer all zeros.
    if (transfer_.done >= transfer_.length) transfer_ = {};
}

bool QuollFirmware::answer_this_report(bool command, Effects& effects) {
    switch (faults_.on_report(command)) {
        case FaultInjector::Verdict::Answer: return true;
        case FaultInjector::Verdict::Refuse: return false;
        // The unplugging report itself also goes unanswered.
        case FaultInjector::Verdict::Unplug: effects.unplug = true; return false;
    }
    return false;
}

bool QuollFirmware::drop_this_data_report() { return faults_.drop_data_report(); }

void QuollFirmware::end_transfer(Effects& effects) {
    // Only a block write that stored something signals a change; reads and identify end quietly.
    if (transfer_.command == kBlockWrite && transfer_.stored) effects.memory_changed = true;
    transfer_ = {};
}

// The callbacks are copied under the lock and called outside it, always in this order: memory
// changed, then reset, then unplug.
void QuollFirmware::run(const Effects& effects) {
    std::function<void()> memory_changed;
    std::function<void()> reset;
    std::function<void()> unplug;
    {
        std::lock_guard lock(mutex_);
        if (effects.memory_changed) memory_changed = memory_changed_handler_;
        if (effects.reset) reset = reset_handler_;
        if (effects.unplug) unplug = unplug_handler_;
    }
    if (memory_changed) memory_changed();
    if (reset) reset();
    if (unplug) unplug();
}

ConfigMemory QuollFirmware::memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

void QuollFirmware::set_memory(const ConfigMemory& memory) {
    std::lock_guard lock(mutex_);
    memory_ = memory;
}

Layout QuollFirmware::layout() const {
    std::lock_guard lock(mutex_);
    return layout_;
}

void QuollFirmware::set_identify_answer(std::array<uint8_t, 3> answer) {
    std::lock_guard lock(mutex_);
    identify_ = answer;
}

void QuollFirmware::set_faults(const FaultPlan& faults) {
    std::lock_guard lock(mutex_);
    faults_.set_plan(faults);
}

FaultInjector::Counts QuollFirmware::fault_counts() const {
    std::lock_guard lock(mutex_);
    return faults_.counts();
}

void QuollFirmware::rejoin() {
    std::lock_guard lock(mutex_);
    faults_.rejoin();
    // A transfer cut off by the departure is dropped, so the next data report does not continue
    // it.
    transfer_ = {};
}

std::vector<RegisterWrite> QuollFirmware::register_writes() const {
    std::lock_guard lock(mutex_);
    return register_writes_;
}

std::vector<ReportRecord> QuollFirmware::report_log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void QuollFirmware::clear_logs() {
    std::lock_guard lock(mutex_);
    register_writes_.clear();
    log_.clear();
}

void QuollFirmware::set_logging(bool enabled) {
    std::lock_guard lock(mutex_);
    logging_ = enabled;
}

std::vector<uint8_t> QuollFirmware::press_profile_button(int profile) {
    // Clamped to 0..15 so that it fits the low nibble.
    const auto value = static_cast<uint8_t>(std::clamp(profile, 0, 15));
    {
        std::lock_guard lock(mutex_);
        // The high nibble is the profile's companion value, which the button keeps.
        memory_[kProfileByte] = static_cast<uint8_t>((memory_[kProfileByte] & 0xF0) | value);
        // The profile byte lies in the state block (164..191), so its checksum is recomputed.
        seal_block(memory_, kStateBlock);
    }
    run({.memory_changed = true});
    return notify_report(value);
}

std::vector<uint8_t> QuollFirmware::press_dpi_button(int level) {
    // Levels run 1..8 but are stored from 0: pressing level 3 writes 2 to byte 166.
    const auto value = static_cast<uint8_t>(std::clamp(level, 1, 8));
    {
        std::lock_guard lock(mutex_);
        memory_[kCpiLevelByte] = static_cast<uint8_t>(value - 1);
        seal_block(memory_, kStateBlock);
    }
    run({.memory_changed = true});
    return notify_report(value);
}

void QuollFirmware::store(size_t address, std::span<const uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        // Addresses past the end are ignored and bytes beyond the end are cut off; no checksum is
        // resealed here.
        if (address >= kConfigMemorySize) return;
        const size_t n = std::min(bytes.size(), kConfigMemorySize - address);
        std::copy_n(bytes.begin(), n, memory_.begin() + address);
    }
    run({.memory_changed = true});
}

void QuollFirmware::on_reset(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    reset_handler_ = std::move(handler);
}

void QuollFirmware::on_memory_changed(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    memory_changed_handler_ = std::move(handler);
}

void QuollFirmware::on_unplug(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    unplug_handler_ = std::move(handler);
}

}  // namespace quoll::sim
