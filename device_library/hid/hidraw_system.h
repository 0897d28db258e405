#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quoll::hid {

struct HidrawRawInfo {
    uint32_t bus_type = 0;
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
};

// What one wait on a device and its wake event saw.
struct HidrawPollResult {
    int error = 0;          // errno when the wait itself failed
    bool readable = false;  // a report is waiting on the device
    bool hung_up = false;   // the device reported hang-up or error (unplugged)
    bool woken = false;     // the wake event was signalled
};

// The operating-system calls the hidraw backend makes, behind one interface so
// that the backend can run against a fake sysfs tree and fake devices.
// Calls that return int give a non-negative result on success and -errno on
// failure. File descriptors are plain ints here; the backend owns them.
class HidrawSystem {
public:
    virtual ~HidrawSystem() = default;

    // Entry names without "." and ".."; nullopt when the directory cannot be listed.
    virtual std::optional<std::vector<std::string>> list_directory(const std::string& path) = 0;
    // At most max_size bytes of a (sysfs) file; nullopt when it cannot be read.
    virtual std::optional<std::vector<uint8_t>> read_file(const std::string& path,
                                                          size_t max_size) = 0;

    // Read/write, closed on exec; the descriptor or -errno.
    virtual int open_read_write(const std::string& path) = 0;
    virtual void close(int fd) = 0;

    // HIDIOCGRAWINFO.
    virtual int get_raw_info(int fd, HidrawRawInfo& info) = 0;
    // HIDIOCGRDESCSIZE: the descriptor's size in bytes.
    virtual int get_report_descriptor_size(int fd) = 0;
    // HIDIOCGRDESC for out.size() bytes: how many were filled.
    virtual int get_report_descriptor(int fd, std::span<uint8_t> out) = 0;
    // HIDIOCSFEATURE / HIDIOCGFEATURE with byte 0 = report ID: bytes transferred.
    virtual int set_feature(int fd, std::span<const uint8_t> report) = 0;
    virtual int get_feature(int fd, std::span<uint8_t> report) = 0;
    // read(2): one input report, bytes read.
    virtual int read(int fd, std::span<uint8_t> buffer) = 0;
    // flock(2) LOCK_EX | LOCK_NB: 0, -EWOULDBLOCK while another holds it.
    virtual int try_lock(int fd) = 0;
    virtual void unlock(int fd) = 0;

    // An event another thread can signal to end a wait: its descriptor or -errno.
    virtual int create_wake_event() = 0;
    // Stays signalled once signalled, so every later wait returns at once.
    virtual void signal_wake_event(int fd) = 0;
    // Blocks until the device is readable or hung up, or the event is signalled.
    virtual HidrawPollResult wait(int device_fd, int wake_fd) = 0;
};

// The real calls on Linux.
class LinuxHidrawSystem final : public HidrawSystem {
public:
    std::optional<std::vector<std::string>> list_directory(const std::string& path) override;
    std::optional<std::vector<uint8_t>> read_file(const std::string& path,
                                                  size_t max_size) override;
    int open_read_write(const std::string& path) override;
    void close(int fd) override;
    int get_raw_info(int fd, HidrawRawInfo& info) override;
    int get_report_descriptor_size(int fd) override;
    int get_report_descriptor(int fd, std::span<uint8_t> out) override;
    int set_feature(int fd, std::span<const uint8_t> report) override;
    int get_feature(int fd, std::span<uint8_t> report) override;
    int read(int fd, std::span<uint8_t> buffer) override;
    int try_lock(int fd) override;
    void unlock(int fd) override;
    int create_wake_event() override;
    void signal_wake_event(int fd) override;
    HidrawPollResult wait(int device_fd, int wake_fd) override;
};

}  // namespace quoll::hid
