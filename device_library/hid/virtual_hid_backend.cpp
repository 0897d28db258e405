#include "virtual_hid_backend.h"

#include "virtual_bus_lock.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace quoll::hid {

namespace {

using Clock = std::chrono::steady_clock;

// Peers asked for their descriptor at the same time during an enumeration:
// each holds a file descriptor until it answers or its time is up.
constexpr size_t kProbeWindow = 64;
// How often a peer whose queue of unaccepted connections is full is asked again.
constexpr std::chrono::milliseconds kConnectRetryInterval{10};

// One connection to a virtual interface. Requests on it are strictly one at a
// time (a request, then its answer), which the lock guarantees.
class VirtualHidDevice final : public HidDevice {
public:
    VirtualHidDevice(BusSocket fd, const DescriptorInfo& info, std::string lock_path,
                     std::chrono::milliseconds answer_timeout)
        : fd_(fd), info_(info), transaction_lock_(std::move(lock_path)),
          answer_timeout_(answer_timeout) {}
    ~VirtualHidDevice() override { close_socket(fd_); }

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
        shutdown_socket(fd_);
    }

    bool lock_transactions() override { return transaction_lock_.lock(); }
    void unlock_transactions() override { transaction_lock_.unlock(); }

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
        if (!socket_quiet(fd_)) {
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
        shutdown_socket(fd_);
        return false;
    }

    const BusSocket fd_;
    const DescriptorInfo info_;
    // Beside the socket, never removed: a program that removed it could
    // leave two others locking two different files.
    BusTransactionLock transaction_lock_;
    const std::chrono::milliseconds answer_timeout_;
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

    DescriptorProbe(BusConnector& connector, const std::vector<std::string>& names,
                    std::chrono::milliseconds timeout)
        : connector_(connector), names_(names), timeout_(timeout), outcomes_(names.size()),
          answers_(names.size()) {}

    ~DescriptorProbe() {
        for (auto& waiting : pending_) close_socket(waiting.fd);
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
    std::pair<BusSocket, DescriptorInfo> answer(size_t index) { return std::move(answers_[index]); }

private:
    struct Waiting {
        size_t index = 0;
        BusSocket fd = kNoBusSocket;
        Clock::time_point deadline;
        FrameReader reader;
        bool connected = false;
    };

    void start(size_t index) {
        Waiting waiting{index, kNoBusSocket, Clock::now() + timeout_, {}, false};
        if (try_connect(waiting) || outcomes_[index] == Outcome::Unknown)
            pending_.push_back(std::move(waiting));
    }

    // True once connected. A busy peer is asked again until its time is up;
    // one that cannot be reached is no interface. Out of sockets, open()
    // asks the peer itself.
    bool try_connect(Waiting& waiting) {
        switch (connector_.try_connect(names_[waiting.index], waiting.fd)) {
            case BusConnector::Step::Connected: waiting.connected = true; return true;
            case BusConnector::Step::Busy: return false;
            case BusConnector::Step::NoInterface:
                outcomes_[waiting.index] = Outcome::NoInterface;
                return false;
            case BusConnector::Step::OutOfSockets:
                outcomes_[waiting.index] = Outcome::Unasked;
                return false;
        }
        return false;
    }

    void wait_and_collect() {
        std::vector<BusSocket> sockets;
        Clock::time_point wake = pending_.front().deadline;
        for (const auto& waiting : pending_) {
            // Not yet connected: nothing to wait for, only the next try.
            sockets.push_back(waiting.connected ? waiting.fd : kNoBusSocket);
            wake = std::min(wake, waiting.connected ? waiting.deadline
                                                    : Clock::now() + kConnectRetryInterval);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
        const auto readable = std::make_unique<bool[]>(sockets.size());
        wait_sockets(sockets, {readable.get(), sockets.size()},
                     std::max(left, std::chrono::milliseconds(0)));
        const auto now = Clock::now();
        size_t kept = 0;
        for (size_t i = 0; i < pending_.size(); ++i) {
            Waiting& waiting = pending_[i];
            FrameReader::Step step = FrameReader::Step::Incomplete;
            if (!waiting.connected) {
                if (!try_connect(waiting) && waiting.fd == kNoBusSocket) continue;
            } else if (readable[i]) {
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
        if (info && connector_.make_blocking(waiting.fd)) {
            outcomes_[waiting.index] = Outcome::Answered;
            answers_[waiting.index] = {waiting.fd, std::move(*info)};
        } else {
            outcomes_[waiting.index] = Outcome::NoInterface;
            close_socket(waiting.fd);
        }
        waiting.fd = kNoBusSocket;
    }

    BusConnector& connector_;
    const std::vector<std::string>& names_;
    const std::chrono::milliseconds timeout_;
    std::vector<Outcome> outcomes_;
    std::vector<std::pair<BusSocket, DescriptorInfo>> answers_;
    std::vector<Waiting> pending_;
    size_t next_ = 0;
};

}  // namespace

VirtualHidBackend::VirtualHidBackend(std::string directory, VirtualBusTimeouts timeouts)
    : directory_(std::move(directory)), timeouts_(timeouts) {}

VirtualHidBackend::~VirtualHidBackend() { close_probed(); }

void VirtualHidBackend::close_probed() {
    std::lock_guard lock(probed_mutex_);
    for (auto& [path, probed] : probed_) close_socket(probed.fd);
    probed_.clear();
}

std::vector<std::string> VirtualHidBackend::enumerate() {
    close_probed();
    const std::vector<std::string> names = bus_interface_names(directory_);
    BusConnector connector(directory_);
    DescriptorProbe probe(connector, names, timeouts_.open);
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
    const auto [directory, name] = split_interface_path(path);
    BusConnector connector(directory);
    const BusSocket fd = connector.connect(name, timeouts_.open);
    if (fd == kNoBusSocket) return nullptr;
    // Every connection starts with the interface's descriptor.
    auto frame = read_frame(fd, deadline);
    std::optional<DescriptorInfo> info;
    if (frame && frame->kind == FrameKind::Descriptor) info = decode_descriptor(frame->payload);
    if (!info) {
        close_socket(fd);
        return nullptr;
    }
    return std::make_unique<VirtualHidDevice>(fd, *info, std::move(lock_path), timeouts_.answer);
}

}  // namespace quoll::hid
