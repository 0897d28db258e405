/*
 * Serves one HID collection to hosts over a Unix stream socket. plug binds the socket under a
 * hidden temporary name, renames it into place and starts a serving thread. That thread polls a
 * wake pipe, the listener and every connection. It sends each new host the descriptor first, then
 * reassembles framed requests and answers feature gets and sets through the handlers. send_input
 * broadcasts input reports, from any thread, to connections that sent Listen. unplug removes the
 * socket file, wakes and joins the thread, then closes everything. connections_mutex_ guards the
 * list and keeps writes to one socket from interleaving.
 */
#include "virtual_hid_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quoll::sim {

namespace {

// A host that stops reading must not stall the device for good: a write that
// cannot finish within this time drops the connection.
constexpr timeval kSendTimeout{2, 0};

// Combined with the process ID, the counter makes each temporary name unique, so devices and
// replugs never bind the same path.
std::atomic<unsigned> temp_counter{0};

bool fill_address(sockaddr_un& addr, const std::string& path) {
    // sun_path must hold the path and its terminating NUL; a longer path makes plug fail.
    if (path.size() >= sizeof addr.sun_path) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

// The id labels the connection's frames for the trace handler, and only listening connections
// receive input reports.
struct VirtualHidDevice::Connection {
    int fd = -1;
    int id = 0;
    bool listening = false;
    std::vector<uint8_t> inbox;  // bytes of a frame not yet complete
};

VirtualHidDevice::VirtualHidDevice(std::filesystem::path dir, std::string name,
                                   hid::DescriptorInfo descriptor, Handlers handlers)
    : dir_(std::move(dir)),
      name_(std::move(name)),
      descriptor_(std::move(descriptor)),
      handlers_(std::move(handlers)) {}

// Unplugging here joins the serving thread before the members it uses are destroyed.
VirtualHidDevice::~VirtualHidDevice() {
    unplug();
}

std::filesystem::path VirtualHidDevice::socket_path() const {
    return dir_ / (name_ + ".sock");
}

bool VirtualHidDevice::plugged() const {
    return plugged_;
}

bool VirtualHidDevice::plug() {
    std::lock_guard lock(plug_mutex_);
    // Plugging twice is harmless: the second call returns true without doing anything.
    if (plugged_) return true;

    // Bound under a name watchers ignore, then renamed into place, so that
    // the .sock file appears only once it accepts connections.
    const std::string path = socket_path().string();
    const std::string temp = (dir_ / ("." + name_ + "." + std::to_string(::getpid()) + "." +
                                      std::to_string(temp_counter++) + ".tmp"))
                                 .string();
    sockaddr_un addr{};
    // Hosts connect by the final path, so it has to fit sun_path as well.
    if (!fill_address(addr, temp) || path.size() >= sizeof addr.sun_path) return false;

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    ::unlink(temp.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // Each plug makes a new wake pipe, and unplug closes it.
    if (::pipe2(wake_fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // rename replaces any file already at the final path, such as a stale socket, in one step.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        ::close(wake_fds_[0]);
        ::close(wake_fds_[1]);
        return false;
    }
    listen_fd_ = fd;
    plugged_ = true;
    // The thread starts only after listen_fd_ and plugged_ are set, so serve sees the finished
    // state.
    thread_ = std::thread([this] { serve(); });
    return true;
}

void VirtualHidDevice::unplug() {
    std::lock_guard lock(plug_mutex_);
    if (!plugged_) return;
    // Gone from the directory first, so no host connects to a dying device.
    ::unlink(socket_path().c_str());
    const uint8_t wake = 1;
    // One byte is enough to end the thread's poll. The pipe is non-blocking, so the write cannot
    // hang.
    [[maybe_unused]] auto n = ::write(wake_fds_[1], &wake, 1);
    // The join comes before closing the descriptors, so the thread never polls a closed one.
    thread_.join();
    ::close(listen_fd_);
    listen_fd_ = -1;
    ::close(wake_fds_[0]);
    ::close(wake_fds_[1]);
    close_all();
    plugged_ = false;
}

void VirtualHidDevice::serve() {
    std::vector<pollfd> fds;
    for (;;) {
        // Only this thread changes the list, so it may read it unlocked.
        fds.assign({{wake_fds_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}});
        for (const auto& c : connections_) fds.push_back({c->fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A wake ends the thread at once, even with requests still pending.
        if (fds[0].revents != 0) return;

        // Dropped connections are erased only after the loop, so the slot-to-index mapping holds
        // throughout it.
        std::vector<int> closed;
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            Connection& c = *connections_[i - 2];
            if (!receive(c)) closed.push_back(c.fd);
        }
        if (!closed.empty()) {
            std::lock_guard lock(connections_mutex_);
            std::erase_if(connections_, [&](const auto& c) {
                if (std::find(closed.begin(), closed.end(), c->fd) == closed.end()) return false;
                ::close(c->fd);
                return true;
            });
        }
        // Accepting comes last, so a new connection is appended only after this pass's indices
        // have been used.
        if (fds[1].revents != 0) accept_connection();
    }
}

void VirtualHidDevice::accept_connection() {
    // The accepted socket stays blocking, so writes wait up to kSendTimeout. If the host has
    // already gone, accept fails and nothing happens.
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->id = next_connection_id_++;
    // The descriptor goes out before the connection is listed, so no input
    // report can overtake it.
    if (!send(*connection, hid::FrameKind::Descriptor, hid::encode_descriptor(descriptor_))) {
        ::close(fd);
        return;
    }
    std::lock_guard lock(connections_mutex_);
    connections_.push_back(std::move(connection));
}

bool VirtualHidDevice::receive(Connection& c) {
    uint8_t buffer[4096];
    // MSG_DONTWAIT keeps this read from blocking, because the socket itself is blocking.
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // Zero bytes means the host closed its end; EAGAIN and EINTR keep the connection.
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.inbox.insert(c.inbox.end(), buffer, buffer + n);

    size_t used = 0;
    // The header holds the frame kind in byte 0 and a little-endian payload length in bytes 2 and
    // 3. For example, 0x10 and 0x01 give 272, so the whole frame is kFrameHeaderSize + 272 bytes.
    while (c.inbox.size() - used >= hid::kFrameHeaderSize) {
        const uint8_t* head = c.inbox.data() + used;
        const size_t length = head[2] | head[3] << 8;
        const size_t whole = hid::kFrameHeaderSize + length;
        if (c.inbox.size() - used < whole) break;
        // The trace handler receives the raw incoming frame, header included, with true marking
        // the direction from the host.
        if (handlers_.trace) handlers_.trace(c.id, true, {head, whole});
        hid::Frame frame{static_cast<hid::FrameKind>(head[0]),
                         {head + hid::kFrameHeaderSize, head + whole}};
        used += whole;
        // If an answer fails, the connection is dropped and its unread bytes with it.
        if (!answer(c, frame)) return false;
    }
    // Whole frames are removed here in one step; a partial frame stays for the next read.
    c.inbox.erase(c.inbox.begin(), c.inbox.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

bool VirtualHidDevice::answer(Connection& c, const hid::Frame& frame) {
    // A collection without feature reports refuses every request for one.
    const bool has_features = descriptor_.feature_report_length != 0;
    switch (frame.kind) {
        case hid::FrameKind::SetFeature: {
            const bool ok =
                has_features && handlers_.set_feature && handlers_.set_feature(frame.payload);
            // Status 0 means accepted and 1 means refused; refused also covers a missing handler.
            const uint8_t status = ok ? 0 : 1;
            return send(c, hid::FrameKind::Answer, {&status, 1});
        }
        case hid::FrameKind::GetFeature: {
            // The reply is one status byte followed by a buffer the size of the request,
            // pre-filled with the request so the handler starts from its bytes.
            std::vector<uint8_t> reply(1 + frame.payload.size());
            std::copy(frame.payload.begin(), frame.payload.end(), reply.begin() + 1);
            std::span<uint8_t> report(reply.data() + 1, frame.payload.size());
            const bool ok = has_features && handlers_.get_feature && handlers_.get_feature(report);
            // On refusal, the request is copied back over anything the handler may have written.
            if (!ok) std::copy(frame.payload.begin(), frame.payload.end(), report.begin());
            reply[0] = ok ? 0 : 1;
            return send(c, hid::FrameKind::Answer, reply);
        }
        case hid::FrameKind::Listen: {
            // listening is set under the lock because send_input reads it from other threads.
            std::lock_guard lock(connections_mutex_);
            c.listening = true;
            return true;
        }
        default:
            // Not a request a host may make: a broken peer, dropped rather
            // than left waiting for an answer that never comes.
            return false;
    }
}

bool VirtualHidDevice::send(Connection& c, hid::FrameKind kind, std::span<const uint8_t> payload) {
    // Holding the lock keeps this frame from interleaving with a broadcast from send_input on the
    // same socket.
    std::lock_guard lock(connections_mutex_);
    if (handlers_.trace) {
        const auto frame = hid::encode_frame(kind, payload);
        handlers_.trace(c.id, false, frame);
    }
    return hid::write_frame(c.fd, kind, payload);
}

void VirtualHidDevice::send_input(std::span<const uint8_t> report) {
    // Input reports have the length the descriptor declares.
    std::vector<uint8_t> bytes(report.begin(), report.end());
    // The report is padded with zeros or cut to the declared length; a declared length of 0 leaves
    // it as given. For example, a declared 8 with a 5-byte report adds three zero bytes.
    if (descriptor_.input_report_length != 0) bytes.resize(descriptor_.input_report_length, 0);

    std::lock_guard lock(connections_mutex_);
    for (const auto& c : connections_) {
        if (!c->listening) continue;
        if (handlers_.trace)
            handlers_.trace(c->id, false, hid::encode_frame(hid::FrameKind::Notify, bytes));
        // The serving thread sees the shut-down socket and drops it.
        if (!hid::write_frame(c->fd, hid::FrameKind::Notify, bytes)) ::shutdown(c->fd, SHUT_RDWR);
    }
}

// unplug calls this only after joining the serving thread, so nothing else is reading the sockets.
void VirtualHidDevice::close_all() {
    std::lock_guard lock(connections_mutex_);
    for (const auto& c : connections_) {
        ::shutdown(c->fd, SHUT_RDWR);
        ::close(c->fd);
    }
    connections_.clear();
}

}  // namespace quoll::sim
