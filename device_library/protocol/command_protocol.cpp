/*
 * Runs the controller's command protocol over one HID handle. Each transaction sends an 8-byte
 * command report (report id, command code, parameters), then exchanges 7-byte payloads in data
 * reports. Every public call builds a Hold, which takes the recursive mutex and, when not already
 * held, the device's own transaction lock. The device lock is given back only when the outermost
 * hold ends. data_buffer_ is the shared staging area for both directions: reads copy each received
 * payload out of it, writes fill it chunk by chunk, and identify's answer stays there for callers
 * to inspect. attach and detach swap the handle and drop any device lock held for the old one.
 */
#include "command_protocol.h"

#include <algorithm>

namespace quoll {

namespace {
// Addresses and lengths go out big-endian: 0x01D0 gives hi 0x01 and lo 0xD0.
uint8_t hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
uint8_t lo(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
}  // namespace

CommandProtocol::Hold::Hold(CommandProtocol& protocol)
    : protocol_(protocol), lock_(protocol.mutex_), held_(protocol.enter_locked()) {}

// Runs even when held() is false, which is why enter_locked counts the depth before anything can
// fail.
CommandProtocol::Hold::~Hold() { protocol_.leave_locked(); }

bool CommandProtocol::enter_locked() {
    ++hold_depth_;
    // With no device there is nothing to lock, and a device already locked by an outer hold is not
    // locked twice.
    if (!device_ || locked_device_ == device_) return true;
    // A lock still held on a previous handle is dropped before the current one is taken.
    release_device_lock_locked();
    // lock_transactions can fail, e.g. on timeout; the hold then reports not held, and callers
    // return kEFail.
    if (!device_->lock_transactions()) return false;
    locked_device_ = device_;
    return true;
}

void CommandProtocol::leave_locked() {
    // Only the outermost leave gives the device lock back: going from depth 2 to 1 keeps it.
    if (--hold_depth_ == 0) release_device_lock_locked();
}

void CommandProtocol::release_device_lock_locked() {
    if (locked_device_) locked_device_->unlock_transactions();
    locked_device_.reset();
}

void CommandProtocol::attach(std::shared_ptr<hid::HidDevice> device) {
    std::lock_guard lock(mutex_);
    // The handle a check attached to identify it is attached again once
    // taken: it keeps the lock a hold gave it.
    if (device && device == device_) return;
    // The old handle's lock goes with it; a hold still open locks the new
    // one at its next transaction.
    release_device_lock_locked();
    device_ = std::move(device);
}

// detach always releases the device lock, because the early return in attach only applies to a
// non-null handle.
void CommandProtocol::detach() { attach(nullptr); }

bool CommandProtocol::is_open() const {
    std::lock_guard lock(mutex_);
    return device_ != nullptr;
}

// Returns a copy taken under the mutex, so the payload cannot change halfway through while another
// thread runs a transaction.
std::array<uint8_t, kDataBytesPerReport> CommandProtocol::data_buffer() const {
    std::lock_guard lock(mutex_);
    return data_buffer_;
}

HResult CommandProtocol::send_command_locked(Command code, uint8_t p2, uint8_t p3, uint8_t p4,
                                             uint8_t p5, uint8_t p6, uint8_t p7) {
    // Without an attached handle, every command fails with kEHandle before any report is built.
    if (!device_) return kEHandle;
    const std::array<uint8_t, kReportLength> report{
        kCommandReportId, static_cast<uint8_t>(code), p2, p3, p4, p5, p6, p7};
    return device_->send_feature_report(report) ? kOk : kEFail;
}

bool CommandProtocol::get_data_report_locked() {
    // Byte 0 carries the data report id; bytes 1-7 are the payload copied into data_buffer_.
    std::array<uint8_t, kReportLength> report{kDataReportId};
    const bool ok = device_->get_feature_report(report);
    // A refused get leaves the zeros the report was prepared with.
    if (!ok) std::fill(report.begin() + 1, report.end(), 0);
    std::copy(report.begin() + 1, report.end(), data_buffer_.begin());
    return ok;
}

HResult CommandProtocol::command(Command code, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5) {
    Hold hold(*this);
    if (!hold.held()) return kEFail;
    return send_command_locked(code, p2, p3, p4, p5);
}

HResult CommandProtocol::short_write(uint8_t address, uint8_t d0, uint8_t d1, uint8_t d2,
                                     uint8_t count) {
    Hold hold(*this);
    if (!hold.held()) return kEFail;
    // The address is one byte here, sent in p3 with p2 zero; count goes in the last byte.
    return send_command_locked(Command::ShortWrite, 0x00, address, d0, d1, d2, count);
}

HResult CommandProtocol::register_write(uint8_t page, uint8_t reg, uint8_t value) {
    return command(Command::RegisterWrite, page, reg, value, 0);
}

BlockReadResult CommandProtocol::block_read(uint16_t address, std::span<uint8_t> destination) {
    return read_blocks(Command::BlockRead, address, destination);
}

BlockReadResult CommandProtocol::state_read(uint16_t address, std::span<uint8_t> destination) {
    return read_blocks(Command::StateRead, address, destination);
}

BlockReadResult CommandProtocol::read_blocks(Command code, uint16_t address,
                                             std::span<uint8_t> destination) {
    Hold hold(*this);
    BlockReadResult out;
    if (!hold.held()) {
        out.result = kEFail;
        return out;
    }
    // For example, 216 bytes go out as hi 0x00, lo 0xD8 and take 31 data reports: 30 full ones and
    // a last one with 6 bytes.
    const auto length = static_cast<uint16_t>(destination.size());
    out.result = send_command_locked(code, hi(address), lo(address), hi(length), lo(length));
    if (failed(out.result)) return out;

    // A refused report is counted but not asked again; its zeros still land in destination, so
    // callers judge the read by refused_chunks.
    for (size_t offset = 0; offset < length; offset += kDataBytesPerReport) {
        if (!get_data_report_locked()) ++out.refused_chunks;
        const size_t n = std::min(kDataBytesPerReport, length - offset);
        std::copy_n(data_buffer_.begin(), n, destination.begin() + offset);
    }
    return out;
}

HResult CommandProtocol::block_write(uint16_t address, std::span<const uint8_t> source) {
    Hold hold(*this);
    if (!hold.held()) return kEFail;
    const auto length = static_cast<uint16_t>(source.size());
    // The last report's bytes past the length are whatever the buffer held
    // before: the previous chunk, or 0xFF for a one-report block.
    data_buffer_.fill(0xFF);
    HResult hr = send_command_locked(Command::BlockWrite, hi(address), lo(address), hi(length),
                                     lo(length));
    if (failed(hr)) return hr;

    // With 10 bytes, chunk one carries bytes 0-6; chunk two carries bytes 7-9 plus four bytes left
    // over from chunk one.
    for (size_t offset = 0; offset < length; offset += kDataBytesPerReport) {
        const size_t n = std::min(kDataBytesPerReport, length - offset);
        std::copy_n(source.begin() + offset, n, data_buffer_.begin());
        std::array<uint8_t, kReportLength> report{kDataReportId};
        std::copy(data_buffer_.begin(), data_buffer_.end(), report.begin() + 1);

        bool sent = false;
        // Each chunk is sent at most kDataReportRetries + 1 = 6 times.
        for (int attempt = 0; attempt <= kDataReportRetries && !sent; ++attempt)
            sent = device_->send_feature_report(report);
        // The controller stores data reports in order: going on after a chunk
        // it never took would put every later byte at the wrong address.
        if (!sent) return kEFail;
    }
    return kOk;
}

HResult CommandProtocol::identify(Layout& layout, bool* transient) {
    Hold hold(*this);
    // transient starts true, so an early failure (no hold, send failed, get refused) reads as
    // worth asking again.
    if (transient) *transient = true;
    if (!hold.held()) return kEFail;
    HResult hr = send_command_locked(Command::Identify, 0, 0, 0, 0);
    if (failed(hr)) return hr;
    if (!get_data_report_locked()) return kEFail;
    const uint8_t b0 = data_buffer_[0];
    const uint8_t b1 = data_buffer_[1];
    // All zeros: the controller had no answer pending for us.
    if (transient) *transient = b0 == 0 && b1 == 0;
    // Only answers with byte 1 equal to 0x3A and byte 0 at least 0x3F are accepted. Byte 0 from
    // 0x3F to 0x5F gives Classic, and 0x60 or more gives Strip.
    if (b1 != 0x3A || b0 < 0x3F) return kEFail;
    layout = b0 >= 0x60 ? Layout::Strip : Layout::Classic;
    return hr;
}

// Reset takes no parameters and goes through command, so it takes its own hold.
HResult CommandProtocol::reset() { return command(Command::Reset); }

}  // namespace quoll
