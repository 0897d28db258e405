#include "virtual_hid_backend.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "lock_wait.h"

namespace quoll::hid {

namespace {

using Clock = std::chrono::steady_clock;

// Peers asked for their descriptor at the same time during an enumeration:
// each holds a file descriptor until it answers or its time is up.
constexpr size_t kProbeWindow = 64;
// How often a peer whose queue of unaccepted connections is full is asked again.
constexpr std::chrono::milliseconds kConnectRetryInterval{10};

bool ends_with(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool fill_address(sockaddr_un& addr, const std::string& path) {
    if (path.size() >= sizeof addr.sun_path) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A blocking connection; a peer whose queue of unaccepted connections is full
// makes connect() wait, for no longer than the send timeout.
int connect_socket(const std::string& path, std::chrono::milliseconds timeout) {
    sockaddr_un addr{};
    if (!fill_address(addr, path)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const auto ms = timeout.count();
    const timeval bound{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The `*.sock` names in the directory that are sockets, after links. Plain
// files and folders with such names are no interfaces.
std::vector<std::string> socket_names(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (!ends_with(name, ".sock")) continue;
        bool socket = entry->d_type == DT_SOCK;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            socket = ::stat((directory + "/" + name).c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
        }
        if (socket) names.push_back(std::move(name));
    }
    ::closedir(dir);
    // std::string compares bytewise, as strcmp in the C locale does.
    std::sort(names.begin(), names.end());
    return names;
}

// One connection to a virtual interface. Requests on it are strictly one at a
// time (a request, then its answer), which the lock guarantees.
class VirtualHidDevice final : public HidDevice {
public:
    VirtualHidDevice(int fd, const DescriptorInfo& info, std::string lock_path,
                     std::chrono::milliseconds answer_timeout)
        : fd_(fd), info_(info), lock_path_(std::move(lock_path)), answer_timeout_(answer_timeout) {}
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
        auto answer = transact_locked(FrameKind::SetFeature, report);
        // The status byte alone: anything else is a peer out of step.
        if (answer && answer->size() != 1) return give_up_locked();
        return answer && (*answer)[0] == 0;
    }

    bool get_feature_report(std::span<uint8_t> report) override {
        std::lock_guard lock(mutex_);
        auto answer = transact_locked(FrameKind::GetFeature, report);
        if (!answer) return false;
        if (answer->size() != report.size() + 1) return give_up_locked();
        if ((*answer)[0] != 0) return false;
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
            if (interrupted_ || broken_ || !start_listening_locked()) return false;
        }
        // Once the connection listens only readers use the socket, one whole
        // frame at a time; interrupt() shuts the socket down to wake them.
        // No timeout here: a quiet mouse is no missing mouse, and the
        // notification thread would take a timeout for an unplug.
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
        // different users share a lock file whoever created it. Non-blocking:
        // a pipe put in its place must not stop us in open().
        if (lock_fd_ < 0)
            lock_fd_ = ::open(lock_path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                              0666);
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
        if (!listening_ && !broken_)
            listening_ = write_frame(fd_, FrameKind::Listen, {}, Clock::now() + answer_timeout_);
        return listening_;
    }

    // One request and the payload of its A frame. Nothing may be waiting
    // before the request: input reports are not sent on a connection that
    // does not listen, so such bytes (or an end of file) come from a peer
    // that is gone or out of step, and would be taken for the answer.
    std::optional<std::vector<uint8_t>> transact_locked(FrameKind kind,
                                                        std::span<const uint8_t> request) {
        if (listening_ || interrupted_ || broken_) return std::nullopt;
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 0) != 0) {
            give_up_locked();
            return std::nullopt;
        }
        const FrameDeadline deadline = Clock::now() + answer_timeout_;
        std::optional<Frame> frame;
        if (write_frame(fd_, kind, request, deadline)) frame = read_frame(fd_, deadline);
        if (!frame || frame->kind != FrameKind::Answer || frame->payload.empty()) {
            give_up_locked();
            return std::nullopt;
        }
        return std::move(frame->payload);
    }

    // A peer that missed its time or broke the framing: an answer arriving
    // late would be taken for the next request's, so the connection ends
    // here and fails from now on, as a device that is gone. Readers blocked
    // on it wake with an end of file.
    bool give_up_locked() {
        broken_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        return false;
    }

    const int fd_;
    const DescriptorInfo info_;
    // Beside the socket, never removed: a program that removed it could
    // leave two others locking two different files.
    const std::string lock_path_;
    const std::chrono::milliseconds answer_timeout_;
    int lock_fd_ = -1;
    std::mutex mutex_;       // requests and their answers
    std::mutex read_mutex_;  // input reports: two readers never split a frame
    bool listening_ = false;
    std::atomic<bool> broken_{false};
    std::atomic<bool> interrupted_{false};
};

// The enumeration's question to every socket at once: who answers with a
// descriptor in time. Connections that answer are kept for open().
class DescriptorProbe {
public:
    enum class Outcome { Unknown, NoInterface, Answered, Unasked };

    DescriptorProbe(const std::string& directory, const std::vector<std::string>& names,
                    std::chrono::milliseconds timeout)
        : directory_(directory), names_(names), timeout_(timeout), outcomes_(names.size()),
          answers_(names.size()) {}

    ~DescriptorProbe() {
        for (auto& waiting : pending_) ::close(waiting.fd);
        if (spare_fd_ >= 0) ::close(spare_fd_);
    }

    void run() {
        while (next_ < names_.size() || !pending_.empty()) {
            while (pending_.size() < kProbeWindow && next_ < names_.size()) start(next_++);
            if (!pending_.empty()) wait_and_collect();
        }
    }

    Outcome outcome(size_t index) const { return outcomes_[index]; }
    // The connection and descriptor of a peer that answered; the caller owns
    // the connection.
    std::pair<int, DescriptorInfo> answer(size_t index) { return std::move(answers_[index]); }

private:
    struct Waiting {
        size_t index = 0;
        int fd = -1;
        Clock::time_point deadline;
        FrameReader reader;
        sockaddr_un address;
        bool connected = false;
    };

    void start(size_t index) {
        Waiting waiting{index, -1, Clock::now() + timeout_, {}, {}, false};
        if (!fill_address(waiting.address, directory_ + "/" + names_[index])) {
            outcomes_[index] = Outcome::NoInterface;
            return;
        }
        waiting.fd = spare_fd_ >= 0 ? std::exchange(spare_fd_, -1)
                                    : ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (waiting.fd < 0) {
            // Out of descriptors: open() asks this one itself.
            outcomes_[index] = Outcome::Unasked;
            return;
        }
        if (try_connect(waiting) || outcomes_[index] == Outcome::Unknown)
            pending_.push_back(std::move(waiting));
    }

    // True once connected. A full queue of unaccepted connections is a busy
    // peer, not a dead one: asked again until its time is up. Refused
    // (nobody listens) or gone is no interface.
    bool try_connect(Waiting& waiting) {
        if (::connect(waiting.fd, reinterpret_cast<const sockaddr*>(&waiting.address),
                      sizeof waiting.address) == 0) {
            waiting.connected = true;
            return true;
        }
        if (errno != EAGAIN && errno != EINTR) {
            outcomes_[waiting.index] = Outcome::NoInterface;
            // A socket whose connect was refused is still unconnected: the
            // next name tries it, which saves two system calls a stale entry.
            if (spare_fd_ < 0 && (errno == ECONNREFUSED || errno == ENOENT))
                spare_fd_ = waiting.fd;
            else
                ::close(waiting.fd);
            waiting.fd = -1;
        }
        return false;
    }

    void wait_and_collect() {
        std::vector<pollfd> fds;
        Clock::time_point wake = pending_.front().deadline;
        for (const auto& waiting : pending_) {
            // Not yet connected: nothing to poll, only the next try.
            fds.push_back({waiting.connected ? waiting.fd : -1, POLLIN, 0});
            wake = std::min(wake, waiting.connected ? waiting.deadline
                                                    : Clock::now() + kConnectRetryInterval);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
        if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(left, 0))) < 0 &&
            errno != EINTR)
            for (auto& fd : fds) fd.revents = POLLERR;
        const auto now = Clock::now();
        size_t kept = 0;
        for (size_t i = 0; i < pending_.size(); ++i) {
            Waiting& waiting = pending_[i];
            FrameReader::Step step = FrameReader::Step::Incomplete;
            if (!waiting.connected) {
                if (!try_connect(waiting) && waiting.fd < 0) continue;
            } else if (fds[i].revents != 0) {
                step = waiting.reader.read_available(waiting.fd);
            }
            if (step == FrameReader::Step::Incomplete && now < waiting.deadline) {
                if (kept != i) pending_[kept] = std::move(waiting);
                ++kept;
                continue;
            }
            finish(waiting, step);
        }
        pending_.resize(kept);
    }

    void finish(Waiting& waiting, FrameReader::Step step) {
        std::optional<DescriptorInfo> info;
        if (step == FrameReader::Step::Done) {
            const Frame frame = waiting.reader.take();
            if (frame.kind == FrameKind::Descriptor) info = decode_descriptor(frame.payload);
        }
        // Reused by open(), which reads input reports with blocking reads.
        if (info && ::fcntl(waiting.fd, F_SETFL, ::fcntl(waiting.fd, F_GETFL) & ~O_NONBLOCK) == 0) {
            outcomes_[waiting.index] = Outcome::Answered;
            answers_[waiting.index] = {waiting.fd, std::move(*info)};
        } else {
            outcomes_[waiting.index] = Outcome::NoInterface;
            ::close(waiting.fd);
        }
        waiting.fd = -1;
    }

    const std::string& directory_;
    const std::vector<std::string>& names_;
    const std::chrono::milliseconds timeout_;
    std::vector<Outcome> outcomes_;
    std::vector<std::pair<int, DescriptorInfo>> answers_;
    std::vector<Waiting> pending_;
    size_t next_ = 0;
    int spare_fd_ = -1;
};

}  // namespace

VirtualHidBackend::VirtualHidBackend(std::string directory, VirtualBusTimeouts timeouts)
    : directory_(std::move(directory)), timeouts_(timeouts) {}

VirtualHidBackend::~VirtualHidBackend() { close_probed(); }

void VirtualHidBackend::close_probed() {
    std::lock_guard lock(probed_mutex_);
    for (auto& [path, probed] : probed_) ::close(probed.fd);
    probed_.clear();
}

std::vector<std::string> VirtualHidBackend::enumerate() {
    close_probed();
    const std::vector<std::string> names = socket_names(directory_);
    DescriptorProbe probe(directory_, names, timeouts_.open);
    probe.run();

    std::vector<std::string> paths;
    std::lock_guard lock(probed_mutex_);
    for (size_t i = 0; i < names.size(); ++i) {
        const auto outcome = probe.outcome(i);
        if (outcome == DescriptorProbe::Outcome::NoInterface) continue;
        std::string path = directory_ + "/" + names[i];
        if (outcome == DescriptorProbe::Outcome::Answered) {
            auto [fd, info] = probe.answer(i);
            probed_[path] = Probed{fd, std::move(info)};
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

std::unique_ptr<HidDevice> VirtualHidBackend::open(const std::string& path) {
    // Not a ".sock" name, so no host lists it as an interface.
    std::string lock_path = path + ".lock";
    {
        std::lock_guard lock(probed_mutex_);
        if (auto it = probed_.find(path); it != probed_.end()) {
            Probed probed = std::move(it->second);
            probed_.erase(it);
            return std::make_unique<VirtualHidDevice>(probed.fd, probed.info, std::move(lock_path),
                                                      timeouts_.answer);
        }
    }
    const FrameDeadline deadline = Clock::now() + timeouts_.open;
    const int fd = connect_socket(path, timeouts_.open);
    if (fd < 0) return nullptr;
    // Every connection starts with the interface's descriptor.
    auto frame = read_frame(fd, deadline);
    std::optional<DescriptorInfo> info;
    if (frame && frame->kind == FrameKind::Descriptor) info = decode_descriptor(frame->payload);
    if (!info) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<VirtualHidDevice>(fd, *info, std::move(lock_path), timeouts_.answer);
}

}  // namespace quoll::hid
