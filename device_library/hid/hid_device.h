#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quoll::hid {

// What the HID capabilities of one interface declare. Report lengths count the
// report ID byte, as the operating system reports them.
struct InterfaceCaps {
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    uint16_t feature_report_length = 0;
    uint16_t input_report_length = 0;
};

// One open handle on a HID interface. Byte 0 of every report is its report ID.
class HidDevice {
public:
    virtual ~HidDevice() = default;

    // nullopt when the capabilities cannot be read.
    virtual std::optional<InterfaceCaps> caps() = 0;
    virtual bool send_feature_report(std::span<const uint8_t> report) = 0;
    // report[0] holds the report ID on entry; on success the rest is filled.
    virtual bool get_feature_report(std::span<uint8_t> report) = 0;
    // Blocks until one input report arrives. False when the device is gone
    // or interrupt() was called.
    virtual bool read_input_report(std::span<uint8_t> report) = 0;
    // Wakes a thread blocked in read_input_report; every later read fails.
    // Safe to call from any thread.
    virtual void interrupt() = 0;
    // Starts collecting input reports now, before the first read, so that a
    // report sent in between is kept. Buses that always queue them need
    // nothing here.
    virtual void listen() {}

    // Keeps every other process off this interface until unlock_transactions():
    // a command and its data reports must reach the device without another
    // program's command in between. False when the lock could not be had in
    // time. A bus with nothing to share holds nothing.
    virtual bool lock_transactions() { return true; }
    virtual void unlock_transactions() {}
};

// Lists and opens the HID interfaces of one kind of bus.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // Interface paths in enumeration order. An empty string stands for an
    // index with no interface behind it (a gap); the list ends where a path
    // could not be obtained.
    virtual std::vector<std::string> enumerate() = 0;
    // nullptr when the path cannot be opened for reading and writing.
    virtual std::unique_ptr<HidDevice> open(const std::string& path) = 0;
};

// The bus this process should use: the virtual bus when VORTELIN_VHID_DIR is
// set and not empty (read at every call), the operating system's HID devices
// otherwise.
std::unique_ptr<HidBackend> make_default_backend();

}  // namespace quoll::hid
