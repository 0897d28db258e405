#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "hid/hid_device.h"
#include "image/memory_map.h"
#include "protocol/hresult.h"

#include "halvaneit_families.h"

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

constexpr uint8_t kCommandReportId = halvaneit::kCommandReportId;
constexpr uint8_t kDataReportId = halvaneit::kDataReportId;
constexpr uint8_t kNotifyReportId = halvaneit::kNotifyReportId;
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
// command, and under the device's transaction lock, so that no other program's
// command does either.
class CommandProtocol {
public:
    // Keeps the device for a run of transactions that belong together (a
    // setter's writes, a read and its confirming read): nothing from another
    // thread or program comes in between. Holds nest. Never kept across a
    // restart: reopening the device lets go of it.
    class Hold {
    public:
        explicit Hold(CommandProtocol& protocol);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // False when another program kept the device past the lock's timeout.
        bool held() const { return held_; }

    private:
        CommandProtocol& protocol_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool held_;
    };

    void attach(std::shared_ptr<hid::HidDevice> device);
    void detach();
    bool is_open() const;

    HResult command(Command code, uint8_t p2 = 0, uint8_t p3 = 0, uint8_t p4 = 0, uint8_t p5 = 0);
    HResult short_write(uint8_t address, uint8_t d0, uint8_t d1, uint8_t d2, uint8_t count);
    HResult register_write(uint8_t page, uint8_t reg, uint8_t value);
    BlockReadResult block_read(uint16_t address, std::span<uint8_t> destination);
    BlockReadResult state_read(uint16_t address, std::span<uint8_t> destination);
    HResult block_write(uint16_t address, std::span<const uint8_t> source);
    // Sets layout when the controller answers as one we know. `transient`
    // tells a report that was refused or came back empty (worth asking
    // again) from an answer we do not know.
    HResult identify(Layout& layout, bool* transient = nullptr);
    HResult reset();

    // Payload of the last data report sent or received.
    std::array<uint8_t, kDataBytesPerReport> data_buffer() const;

private:
    // With the mutex held: takes the device's transaction lock unless an
    // outer hold has it already. Every enter is paired with a leave.
    bool enter_locked();
    void leave_locked();
    void release_device_lock_locked();

    HResult send_command_locked(Command code, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5,
                                uint8_t p6 = 0, uint8_t p7 = 0);
    BlockReadResult read_blocks(Command code, uint16_t address, std::span<uint8_t> destination);
    bool get_data_report_locked();

    mutable std::recursive_mutex mutex_;
    std::shared_ptr<hid::HidDevice> device_;
    int hold_depth_ = 0;
    std::shared_ptr<hid::HidDevice> locked_device_;  // whose transaction lock we hold
    std::array<uint8_t, kDataBytesPerReport> data_buffer_{};
};

}  // namespace quoll
