/*
 * Runs a Unix-socket server at directory/name.sock that misbehaves in one chosen way, so tests see
 * how a bus client copes with peers that refuse or drop connections, send malformed frames or
 * answer wrongly. Each HostileBusPeer owns a Server; its constructor binds, listens and starts one
 * thread. That thread polls an eventfd stop signal, the listening socket and every accepted
 * connection, and assembles requests with one FrameReader per connection. Depending on the
 * hostility, a first frame goes out on accept and a bad answer after each complete request.
 * Destruction signals the eventfd, joins the thread, closes every socket and then unlinks the
 * path.
 */
#include "hostile_bus_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

#include "hid/virtual_hid_frame.h"
#include "quoll_device_ids.h"

namespace quoll::test {

namespace {

using hid::FrameKind;

std::vector<uint8_t> frame(FrameKind kind, std::vector<uint8_t> payload) {
    return hid::encode_frame(kind, payload);
}

// A header that announces the longest payload a frame can have, and only a
// few of its bytes.
std::vector<uint8_t> cut_short(FrameKind kind) {
    return {static_cast<uint8_t>(kind), 0, 0xFF, 0xFF, 1, 2, 3};
}

// The descriptor carries the default ids and 8-byte reports, so a client can take this peer for a
// device before the bad answers arrive.
std::vector<uint8_t> quoll_descriptor() {
    hid::DescriptorInfo info;
    info.vendor_id = sim::kDefaultVendorId;
    info.product_id = sim::kDefaultProductId;
    info.feature_report_length = 8;
    info.input_report_length = 8;
    info.product_name = "hostile";
    return frame(FrameKind::Descriptor, hid::encode_descriptor(info));
}

void send_all(int fd, const std::vector<uint8_t>& bytes) {
    // MSG_DONTWAIT keeps the serving thread from blocking, and MSG_NOSIGNAL turns a closed peer
    // into an error instead of SIGPIPE. The result is ignored, so a failed or partial send is
    // simply lost.
    [[maybe_unused]] ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

std::string_view name_of(Hostility hostility) {
    switch (hostility) {
        case Hostility::NeverAccepts: return "never accepts";
        case Hostility::QueueFull: return "queue full";
        case Hostility::SilentAfterAccept: return "silent after accept";
        case Hostility::ClosesAtOnce: return "closes at once";
        case Hostility::WrongFirstFrame: return "wrong first frame";
        case Hostility::ShortDescriptor: return "short descriptor";
        case Hostility::DescriptorCutShort: return "descriptor cut short";
        case Hostility::DescriptorOnly: return "descriptor only";
        case Hostility::AnswersWrongKind: return "answers of the wrong kind";
        case Hostility::AnswersWrongLength: return "answers of the wrong length";
        case Hostility::AnswersCutShort: return "answers cut short";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

bool describes_itself(Hostility hostility) {
    // Depends on enumerator order: DescriptorOnly and every hostility declared after it send the
    // valid descriptor on accept.
    return hostility >= Hostility::DescriptorOnly;
}

const std::vector<Hostility>& every_hostility() {
    static const std::vector<Hostility> all = {
        Hostility::NeverAccepts,       Hostility::QueueFull,        Hostility::SilentAfterAccept,
        Hostility::ClosesAtOnce,       Hostility::WrongFirstFrame,  Hostility::ShortDescriptor,
        Hostility::DescriptorCutShort, Hostility::DescriptorOnly,   Hostility::AnswersWrongKind,
        Hostility::AnswersWrongLength, Hostility::AnswersCutShort,
    };
    return all;
}

class HostileBusPeer::Server {
public:
    Server(const std::string& path, Hostility hostility) : hostility_(hostility) {
        sockaddr_un addr{};
        // sun_path must also hold the terminating null, so a path of exactly its size is refused
        // as well.
        if (path.size() >= sizeof addr.sun_path) throw std::runtime_error("path too long: " + path);
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // For QueueFull a backlog of 0 lets a handful of connections fill the queue.
        const int backlog = hostility == Hostility::QueueFull ? 0 : 16;
        if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_fd_, backlog) != 0)
            throw std::runtime_error("cannot listen at " + path);
        if (hostility == Hostility::QueueFull) {
            // Connections of our own fill the queue until the next would wait.
            for (int tries = 0; tries < 64; ++tries) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                    ::close(fd);
                    break;
                }
                fillers_.push_back(fd);
            }
        }
        // The destructor writes to this eventfd to wake the blocked poll and end the thread.
        stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { serve(); });
    }

    ~Server() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stop_fd_, &one, sizeof one);
        // The thread is joined before any descriptor is closed, so it never polls a closed socket.
        thread_.join();
        for (auto& [fd, reader] : connections_) ::close(fd);
        for (int fd : fillers_) ::close(fd);
        ::close(listen_fd_);
        ::close(stop_fd_);
    }

private:
    bool accepts() const {
        return hostility_ != Hostility::NeverAccepts && hostility_ != Hostility::QueueFull;
    }

    void serve() {
        for (;;) {
            // The poll set is rebuilt every round because connections_ changes. When not
            // accepting, the listening socket is polled with no events, so its queue is left
            // untouched.
            std::vector<pollfd> fds{{stop_fd_, POLLIN, 0}, {listen_fd_, short(accepts() ? POLLIN : 0), 0}};
            for (const auto& [fd, reader] : connections_) fds.push_back({fd, POLLIN, 0});
            // EINTR simply starts a new round; any other poll error ends the thread.
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
            // The stop signal wins over pending data and new connections.
            if (fds[0].revents != 0) return;
            for (size_t i = 2; i < fds.size(); ++i)
                if (fds[i].revents != 0) receive(fds[i].fd);
            if (fds[1].revents != 0) accept_one();
        }
    }

    void accept_one() {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        switch (hostility_) {
            // The socket is closed before being recorded, so it is never polled.
            case Hostility::ClosesAtOnce: ::close(fd); return;
            case Hostility::WrongFirstFrame: send_all(fd, frame(FrameKind::Answer, {0})); break;
            case Hostility::ShortDescriptor: send_all(fd, frame(FrameKind::Descriptor, {0x51, 0x31, 0x10})); break;
            case Hostility::DescriptorCutShort: send_all(fd, cut_short(FrameKind::Descriptor)); break;
            case Hostility::DescriptorOnly:
            case Hostility::AnswersWrongKind:
            case Hostility::AnswersWrongLength:
            case Hostility::AnswersCutShort: send_all(fd, quoll_descriptor()); break;
            default: break;
        }
        // NeverAccepts and QueueFull never get here, because their listening socket is never
        // polled for input.
        connections_.emplace(fd, hid::FrameReader{});
    }

    void receive(int fd) {
        auto& reader = connections_.at(fd);
        const auto step = reader.read_available(fd);
        // A failed read closes the connection and forgets it; a partial frame just waits for more
        // bytes.
        if (step == hid::FrameReader::Step::Failed) {
            ::close(fd);
            connections_.erase(fd);
            return;
        }
        if (step != hid::FrameReader::Step::Done) return;
        const hid::Frame request = reader.take();
        // Listen requests never get a reply; the other hostilities not named below also stay
        // silent, so those clients wait on their own timeouts.
        if (request.kind == FrameKind::Listen) return;
        switch (hostility_) {
            case Hostility::AnswersWrongKind:
                send_all(fd, frame(FrameKind::Notify, std::vector<uint8_t>(8, 0x42)));
                break;
            // A two-byte payload, although the descriptor announced 8-byte reports.
            case Hostility::AnswersWrongLength: send_all(fd, frame(FrameKind::Answer, {0, 0x41})); break;
            case Hostility::AnswersCutShort: send_all(fd, cut_short(FrameKind::Answer)); break;
            default: break;
        }
    }

    const Hostility hostility_;
    int listen_fd_ = -1;
    int stop_fd_ = -1;
    std::vector<int> fillers_;
    // Keyed by descriptor, so each connection's partial frame survives between polls.
    std::map<int, hid::FrameReader> connections_;
    std::thread thread_;
};

HostileBusPeer::HostileBusPeer(const std::string& directory, const std::string& name, Hostility hostility)
    : path_(directory + "/" + name + ".sock"), server_(std::make_unique<Server>(path_, hostility)) {}

HostileBusPeer::~HostileBusPeer() {
    // The server goes first, so its thread has stopped and the listening socket is closed before
    // the path is unlinked.
    server_.reset();
    ::unlink(path_.c_str());
}

std::vector<std::unique_ptr<HostileBusPeer>> hostile_peers(const std::string& directory,
                                                           const std::vector<Hostility>& kinds,
                                                           const std::string& prefix) {
    std::vector<std::unique_ptr<HostileBusPeer>> peers;
    for (Hostility hostility : kinds)
        peers.push_back(std::make_unique<HostileBusPeer>(
            directory, prefix + std::to_string(peers.size()), hostility));
    return peers;
}

}  // namespace quoll::test
