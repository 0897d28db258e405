#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "hid/hidraw_system.h"

namespace quoll::hid::test {

// A sysfs tree, device nodes and wake events in memory. Every call is
// thread-safe, so a reader can block in wait() while the test feeds it.
class FakeHidrawSystem final : public HidrawSystem {
public:
    struct Node {
        int open_error = 0;  // errno for open, 0 to open
        int raw_info_error = 0;
        HidrawRawInfo raw_info;
        std::vector<uint8_t> descriptor;
        int descriptor_size_error = 0;
        int descriptor_error = 0;
        // Bytes transferred or -errno; unset: the whole report goes through
        // and a get leaves the buffer as it came.
        std::function<int(std::span<const uint8_t>)> on_set_feature;
        std::function<int(std::span<uint8_t>)> on_get_feature;
        std::vector<std::vector<uint8_t>> features_sent;
        std::deque<std::vector<uint8_t>> input;
        bool unplugged = false;
        int lock_holder = -1;  // the descriptor holding the node's flock
    };

    void add_directory(const std::string& path, std::vector<std::string> names);
    void add_file(const std::string& path, std::vector<uint8_t> bytes);
    void add_file(const std::string& path, const std::string& text);
    // Configure before handing the system to a backend.
    Node& add_node(const std::string& path);
    void fail_wake_events(int error) { wake_event_error_ = error; }

    void queue_input(const std::string& path, std::vector<uint8_t> report);
    void unplug(const std::string& path);
    // Blocks until `count` threads are waiting in wait().
    void await_waiters(size_t count);
    // Blocks until `count` threads are blocked in read().
    void await_readers(size_t count);

    size_t open_descriptors() const;
    size_t bad_closes() const;
    size_t wake_signals() const;
    std::vector<std::vector<uint8_t>> features_sent(const std::string& path) const;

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
    // Blocks while no report is queued, as read(2) on a blocking node does.
    int read(int fd, std::span<uint8_t> buffer) override;
    int try_lock(int fd) override;
    void unlock(int fd) override;
    int create_wake_event() override;
    void signal_wake_event(int fd) override;
    HidrawPollResult wait(int device_fd, int wake_fd) override;

private:
    struct Descriptor {
        std::string node;  // empty for a wake event
        bool signalled = false;
    };
    // nullptr when fd is not an open device.
    Node* node_of(int fd);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::vector<std::string>> directories_;
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<std::string, Node> nodes_;
    std::map<int, Descriptor> descriptors_;
    int next_fd_ = 3;
    int wake_event_error_ = 0;
    size_t waiters_ = 0;
    size_t readers_ = 0;
    size_t bad_closes_ = 0;
    size_t wake_signals_ = 0;
};

}  // namespace quoll::hid::test
