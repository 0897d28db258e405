#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "hid/hid_device.h"
#include "image/memory_map.h"
#include "protocol/hresult.h"

namespace quoll {

// Command codes (byte 1 of a command report).
enum class Command : uint8_t {
    RegisterWrite = 0x01,
    ShortWrite = 0x05,
    StateRead = 0x06,
    BlockWrite = 0x07,
    BlockRead = 0x09,
    Identify = 0x0D,
    Reset = 0x0E,
};

constexpr uint8_t kCommandReportId = 0x40;
constexpr uint8_t kDataReportId = 0x41;
constexpr uint8_t kNotifyReportId = 0x42;
constexpr size_t kReportLength = 8;
constexpr size_t kDataBytesPerReport = 7;
// A data report that the device refuses is sent again this many more times.
constexpr int kDataReportRetries = 5;

// Outcome of a block read: the command report's result, plus how many data
// reports the device refused (their bytes read as zeros).
struct BlockReadResult {
    HResult result = kOk;
    int refused_chunks = 0;
};

// The controller's command protocol on the command handle. Every transaction
// (a command report and the data reports that belong to it) runs under one
// lock, so the notification thread's reads never interleave with a caller's
// command.
class CommandProtocol {
public:
    void attach(std::shared_ptr<hid::HidDevice> device);
    void detach();
    bool is_open() const;

    HResult command(Command code, uint8_t p2 = 0, uint8_t p3 = 0, uint8_t p4 = 0, uint8_t p5 = 0);
    HResult short_write(uint8_t address, uint8_t d0, uint8_t d1, uint8_t d2, uint8_t count);
    HResult register_write(uint8_t page, uint8_t reg, uint8_t value);
    BlockReadResult block_read(uint16_t address, std::span<uint8_t> destination);
    BlockReadResult state_read(uint16_t address, std::span<uint8_t> destination);
    HResult block_write(uint16_t address, std::span<const uint8_t> source);
    // Sets layout when the controller answers as one we know.
    HResult identify(Layout& layout);
    HResult reset();

    // Payload of the last data report sent or received.
    std::array<uint8_t, kDataBytesPerReport> data_buffer() const;

private:
    HResult send_command_locked(Command code, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5,
                                uint8_t p6 = 0, uint8_t p7 = 0);
    BlockReadResult read_blocks(Command code, uint16_t address, std::span<uint8_t> destination);
    bool get_data_report_locked();

    mutable std::mutex mutex_;
    std::shared_ptr<hid::HidDevice> device_;
    std::array<uint8_t, kDataBytesPerReport> data_buffer_{};
};

}  // namespace quoll
