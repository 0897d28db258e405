#include "virtual_hid_backend.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "lock_wait.h"
#include "virtual_hid_frame.h"

namespace quoll::hid {

namespace {

bool ends_with(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

int connect_socket(const std::string& path) {
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One connection to a virtual interface. Requests on it are strictly one at a
// time (a request, then its answer), which the lock guarantees.
class VirtualHidDevice final : public HidDevice {
public:
    VirtualHidDevice(int fd, const DescriptorInfo& info, std::string lock_path)
        : fd_(fd), info_(info), lock_path_(std::move(lock_path)) {}
    ~VirtualHidDevice() override {
        ::close(fd_);
        if (lock_fd_ >= 0) ::close(lock_fd_);
    }

    std::optional<InterfaceCaps> caps() override {
        return InterfaceCaps{info_.vendor_id, info_.product_id, info_.feature_report_length,
                             info_.input_report_length};
    }

    bool send_feature_report(std::span<const uint8_t> report) override {
        std::lock_guard lock(mutex_);
        if (listening_ || interrupted_) return false;
        if (!write_frame(fd_, FrameKind::SetFeature, report)) return false;
        auto answer = read_answer();
        return answer && !answer->empty() && (*answer)[0] == 0;
    }

    bool get_feature_report(std::span<uint8_t> report) override {
        std::lock_guard lock(mutex_);
        if (listening_ || interrupted_) return false;
        if (!write_frame(fd_, FrameKind::GetFeature, report)) return false;
        auto answer = read_answer();
        if (!answer || answer->size() != report.size() + 1 || (*answer)[0] != 0) return false;
        std::copy(answer->begin() + 1, answer->end(), report.begin());
        return true;
    }

    void listen() override {
        std::lock_guard lock(mutex_);
        start_listening_locked();
    }

    bool read_input_report(std::span<uint8_t> report) override {
        {
            std::lock_guard lock(mutex_);
            if (interrupted_ || !start_listening_locked()) return false;
        }
        // Once the connection listens only readers use the socket, one whole
        // frame at a time; interrupt() shuts the socket down to wake them.
        std::lock_guard reading(read_mutex_);
        for (;;) {
            auto frame = read_frame(fd_);
            if (!frame || interrupted_) return false;
            if (frame->kind != FrameKind::Notify) continue;
            std::fill(report.begin(), report.end(), 0);
            std::copy_n(frame->payload.begin(), std::min(frame->payload.size(), report.size()),
                        report.begin());
            return true;
        }
    }

    void interrupt() override {
        interrupted_ = true;
        ::shutdown(fd_, SHUT_RDWR);
    }

    bool lock_transactions() override {
        // Opened read-only: flock needs no write access, so programs of
        // different users share a lock file whoever created it.
        if (lock_fd_ < 0) lock_fd_ = ::open(lock_path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        // A bus folder we may not write in cannot hold a lock file: go on
        // unserialised rather than refuse every command.
        if (lock_fd_ < 0) return true;
        return wait_for_lock([this] {
            if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return TryLock::Taken;
            return errno == EWOULDBLOCK || errno == EINTR ? TryLock::Busy : TryLock::Failed;
        });
    }

    void unlock_transactions() override {
        if (lock_fd_ >= 0) ::flock(lock_fd_, LOCK_UN);
    }

private:
    // The device sends input reports only to connections that asked; from
    // then on the socket queues them until they are read.
    bool start_listening_locked() {
        if (!listening_) listening_ = write_frame(fd_, FrameKind::Listen, {});
        return listening_;
    }

    // The A frame answering the last request; input reports are not sent on
    // a connection that does not listen, so anything else is a broken peer.
    std::optional<std::vector<uint8_t>> read_answer() {
        auto frame = read_frame(fd_);
        if (!frame || frame->kind != FrameKind::Answer) return std::nullopt;
        return std::move(frame->payload);
    }

    const int fd_;
    const DescriptorInfo info_;
    // Beside the socket, never removed: a program that removed it could
    // leave two others locking two different files.
    const std::string lock_path_;
    int lock_fd_ = -1;
    std::mutex mutex_;       // requests and their answers
    std::mutex read_mutex_;  // input reports: two readers never split a frame
    bool listening_ = false;
    std::atomic<bool> interrupted_{false};
};

}  // namespace

VirtualHidBackend::VirtualHidBackend(std::string directory) : directory_(std::move(directory)) {}

std::vector<std::string> VirtualHidBackend::enumerate() {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(directory_.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (ends_with(name, ".sock")) names.push_back(std::move(name));
        }
        ::closedir(dir);
    }
    // std::string compares bytewise, as strcmp in the C locale does.
    std::sort(names.begin(), names.end());
    for (auto& name : names) name = directory_ + "/" + name;
    return names;
}

std::unique_ptr<HidDevice> VirtualHidBackend::open(const std::string& path) {
    int fd = connect_socket(path);
    if (fd < 0) return nullptr;
    // Every connection starts with the interface's descriptor.
    auto frame = read_frame(fd);
    std::optional<DescriptorInfo> info;
    if (frame && frame->kind == FrameKind::Descriptor) info = decode_descriptor(frame->payload);
    if (!info) {
        ::close(fd);
        return nullptr;
    }
    // Not a ".sock" name, so no host lists it as an interface.
    return std::make_unique<VirtualHidDevice>(fd, *info, path + ".lock");
}

}  // namespace quoll::hid
