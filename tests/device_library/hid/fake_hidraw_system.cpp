/*
 * Implements HidrawSystem in memory: maps of directories and files stand in for sysfs, nodes stand
 * in for hidraw devices, and open descriptors map a number to either a node path or a wake event.
 * One mutex guards all state, and one condition variable, changed_, is notified by the calls that
 * blocked threads wait on: queued input, unplug, a wake signal, close, and a thread entering
 * read() or wait(). Tests configure nodes through add_node first, then drive a running backend
 * with queue_input and unplug. They synchronise with it through await_waiters and await_readers,
 * which wait on the counters that wait() and read() raise while they block.
 */
#include "fake_hidraw_system.h"

#include <algorithm>
#include <cerrno>

namespace quoll::hid::test {

void FakeHidrawSystem::add_directory(const std::string& path, std::vector<std::string> names) {
    std::lock_guard lock(mutex_);
    directories_[path] = std::move(names);
}

void FakeHidrawSystem::add_file(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
}

void FakeHidrawSystem::add_file(const std::string& path, const std::string& text) {
    add_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Writes through the returned reference happen outside the mutex, so a node must be configured
// before another thread calls into it; std::map keeps the reference valid while more nodes are
// added.
FakeHidrawSystem::Node& FakeHidrawSystem::add_node(const std::string& path) {
    std::lock_guard lock(mutex_);
    return nodes_[path];
}

void FakeHidrawSystem::queue_input(const std::string& path, std::vector<uint8_t> report) {
    std::lock_guard lock(mutex_);
    // at() throws std::out_of_range for a path never passed to add_node.
    nodes_.at(path).input.push_back(std::move(report));
    changed_.notify_all();
}

void FakeHidrawSystem::unplug(const std::string& path) {
    std::lock_guard lock(mutex_);
    nodes_.at(path).unplugged = true;
    changed_.notify_all();
}

void FakeHidrawSystem::await_waiters(size_t count) {
    std::unique_lock lock(mutex_);
    // Each thread entering wait() raises waiters_ and notifies, which rechecks this predicate;
    // read() does the same for readers_ below.
    changed_.wait(lock, [&] { return waiters_ >= count; });
}

void FakeHidrawSystem::await_readers(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return readers_ >= count; });
}

size_t FakeHidrawSystem::open_descriptors() const {
    std::lock_guard lock(mutex_);
    return descriptors_.size();
}

size_t FakeHidrawSystem::bad_closes() const {
    std::lock_guard lock(mutex_);
    return bad_closes_;
}

size_t FakeHidrawSystem::wake_signals() const {
    std::lock_guard lock(mutex_);
    return wake_signals_;
}

std::vector<std::vector<uint8_t>> FakeHidrawSystem::features_sent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return nodes_.at(path).features_sent;
}

std::optional<std::vector<std::string>> FakeHidrawSystem::list_directory(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto it = directories_.find(path);
    if (it == directories_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::vector<uint8_t>> FakeHidrawSystem::read_file(const std::string& path,
                                                                size_t max_size) {
    std::lock_guard lock(mutex_);
    const auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    const auto& bytes = it->second;
    // Cuts the file at max_size: a 10-byte file read with max_size 4 gives its first 4 bytes.
    const auto size = static_cast<std::ptrdiff_t>(std::min(max_size, bytes.size()));
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + size);
}

int FakeHidrawSystem::open_read_write(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(path);
    // Errors come back as negative errno, so a node with open_error EACCES yields -EACCES and no
    // descriptor.
    if (it == nodes_.end()) return -ENOENT;
    if (it->second.open_error != 0) return -it->second.open_error;
    // Numbers start at 3 and only increase, so a closed number is never handed out again.
    const int fd = next_fd_++;
    descriptors_[fd] = {path, false};
    return fd;
}

void FakeHidrawSystem::close(int fd) {
    std::lock_guard lock(mutex_);
    // Closing a descriptor drops its flock, as the kernel does.
    if (Node* node = node_of(fd); node && node->lock_holder == fd) node->lock_holder = -1;
    // Closing an unknown or already closed number counts as a bad close instead of failing, so a
    // test can check for double closes.
    if (descriptors_.erase(fd) == 0) ++bad_closes_;
    changed_.notify_all();
}

FakeHidrawSystem::Node* FakeHidrawSystem::node_of(int fd) {
    const auto it = descriptors_.find(fd);
    // A wake-event descriptor has an empty node, so device calls on it get nullptr and answer
    // -EBADF.
    if (it == descriptors_.end() || it->second.node.empty()) return nullptr;
    return &nodes_.at(it->second.node);
}

int FakeHidrawSystem::get_raw_info(int fd, HidrawRawInfo& info) {
    std::lock_guard lock(mutex_);
    Node* node = node_of(fd);
    if (!node) return -EBADF;
    if (node->raw_info_error != 0) return -node->raw_info_error;
    info = node->raw_info;
    return 0;
}

int FakeHidrawSystem::get_report_descriptor_size(int fd) {
    std::lock_guard lock(mutex_);
    Node* node = node_of(fd);
    if (!node) return -EBADF;
    if (node->descriptor_size_error != 0) return -node->descriptor_size_error;
    return static_cast<int>(node->descriptor.size());
}

int FakeHidrawSystem::get_report_descriptor(int fd, std::span<uint8_t> out) {
    std::lock_guard lock(mutex_);
    Node* node = node_of(fd);
    if (!node) return -EBADF;
    if (node->descriptor_error != 0) return -node->descriptor_error;
    const size_t n = std::min(out.size(), node->descriptor.size());
    std::copy_n(node->descriptor.begin(), n, out.begin());
    return static_cast<int>(out.size());
}

int FakeHidrawSystem::set_feature(int fd, std::span<const uint8_t> report) {
    std::lock_guard lock(mutex_);
    Node* node = node_of(fd);
    if (!node) return -EBADF;
    if (node->unplugged) return -ENODEV;
    // The report is recorded before the hook runs, so features_sent also lists reports the hook
    // then refuses.
    node->features_sent.emplace_back(report.begin(), report.end());
    // A hook's return passes straight through: returning 5 for an 8-byte report gives the caller a
    // short transfer.
    return node->on_set_feature ? node->on_set_feature(report) : static_cast<int>(report.size());
}

int FakeHidrawSystem::get_feature(int fd, std::span<uint8_t> report) {
    std::lock_guard lock(mutex_);
    Node* node = node_of(fd);
    if (!node) return -EBADF;
    if (node->unplugged) return -ENODEV;
    return node->on_get_feature ? node->on_get_feature(report) : static_cast<int>(report.size());
}

int FakeHidrawSystem::read(int fd, std::span<uint8_t> buffer) {
    std::unique_lock lock(mutex_);
    Node* node = node_of(fd);
    if (!node) return -EBADF;
    // readers_ counts threads parked here, so await_readers can tell the test that a reader is
    // blocked.
    ++readers_;
    changed_.notify_all();
    // node stays valid while the lock is released, because std::map never moves its elements.
    changed_.wait(lock, [&] { return node->unplugged || !node->input.empty(); });
    --readers_;
    // Unplug wins over queued input: once the node is unplugged, no queued report is returned.
    if (node->unplugged) return -ENODEV;
    const auto report = std::move(node->input.front());
    node->input.pop_front();
    // Like hidraw: a report longer than the buffer is cut.
    const size_t n = std::min(buffer.size(), report.size());
    std::copy_n(report.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

int FakeHidrawSystem::try_lock(int fd) {
    std::lock_guard lock(mutex_);
    Node* node = node_of(fd);
    if (!node) return -EBADF;
    // The holder's own descriptor is granted the lock again, while any other descriptor gets
    // -EWOULDBLOCK at once instead of blocking.
    if (node->lock_holder != -1 && node->lock_holder != fd) return -EWOULDBLOCK;
    node->lock_holder = fd;
    return 0;
}

void FakeHidrawSystem::unlock(int fd) {
    std::lock_guard lock(mutex_);
    Node* node = node_of(fd);
    if (node && node->lock_holder == fd) node->lock_holder = -1;
}

int FakeHidrawSystem::create_wake_event() {
    std::lock_guard lock(mutex_);
    if (wake_event_error_ != 0) return -wake_event_error_;
    const int fd = next_fd_++;
    // A default Descriptor has an empty node and is unsignalled, which is what marks it as a wake
    // event.
    descriptors_[fd] = {};
    return fd;
}

void FakeHidrawSystem::signal_wake_event(int fd) {
    std::lock_guard lock(mutex_);
    ++wake_signals_;
    // signalled is never cleared, so after one signal every later wait() with this descriptor
    // returns woken at once.
    descriptors_.at(fd).signalled = true;
    changed_.notify_all();
}

HidrawPollResult FakeHidrawSystem::wait(int device_fd, int wake_fd) {
    std::unique_lock lock(mutex_);
    Node* node = node_of(device_fd);
    const auto wake = descriptors_.find(wake_fd);
    HidrawPollResult result;
    if (!node || wake == descriptors_.end()) {
        // The error goes in the result as a positive errno, unlike the negative returns of the
        // other calls.
        result.error = EBADF;
        return result;
    }
    ++waiters_;
    changed_.notify_all();
    changed_.wait(
        lock, [&] { return node->unplugged || !node->input.empty() || wake->second.signalled; });
    --waiters_;
    result.hung_up = node->unplugged;
    // With input queued, an unplugged node is still not readable; hung_up, readable and woken are
    // set independently, so one result can carry several.
    result.readable = !node->unplugged && !node->input.empty();
    result.woken = wake->second.signalled;
    return result;
}

}  // namespace quoll::hid::test
