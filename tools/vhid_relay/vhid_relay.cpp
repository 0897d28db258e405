/*
 * Serves one bus folder over loopback TCP. start() binds a kernel-chosen loopback port, writes it
 * to the folder's port file and starts an accept thread, which gives each connection a worker
 * thread of its own. A worker reads one request line, then either pipes bytes between the client
 * and a Unix socket of the folder, or holds one of the folder's lock files for the client. Every
 * live descriptor is recorded in open_ under mutex_, so stop() can shut them all down and wake any
 * blocked call. Once stopping_ is set, track() refuses new descriptors, and stop() joins the
 * acceptor and every worker before closing the listener and removing the port file.
 */
#include "vhid_relay.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "hid/virtual_bus_lock.h"
#include "hid/virtual_bus_relay.h"
#include "hid/virtual_bus_socket.h"
#include "platform/atomic_file.h"

namespace quoll::relay {

namespace {

namespace protocol = quoll::hid::relay;

// A host sends its request line at once; one that does not is dropped.
constexpr int kRequestTimeoutMs = 5'000;
// Reaching a socket of the folder, as a Linux host's open does.
constexpr std::chrono::milliseconds kConnectTimeout{2'000};

// Loops because send may write fewer bytes than asked. MSG_NOSIGNAL turns a vanished peer into an
// error instead of a SIGPIPE, and a zero return also counts as failure.
bool send_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads one byte per recv so nothing after the newline is consumed, since those bytes belong to
// the relayed stream. The 5-second wait applies to each byte, not to the whole line. The newline
// itself is not returned, and a line that reaches kMaxRequestLine without one is refused.
std::optional<std::string> read_request(int fd) {
    std::string line;
    while (line.size() < protocol::kMaxRequestLine) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kRequestTimeoutMs) <= 0) return std::nullopt;
        char c = 0;
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
    return std::nullopt;
}

bool ends_with(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

VirtualBusRelay::VirtualBusRelay(std::string directory) : directory_(std::move(directory)) {}

VirtualBusRelay::~VirtualBusRelay() { stop(); }

bool VirtualBusRelay::start(std::string& error) {
    // The address is zero-initialised, so its port is 0 and the kernel picks a free port;
    // getsockname reads that port back.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 128) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = std::string("cannot listen on the loopback interface: ") + std::strerror(errno);
        return false;
    }
    port_ = ntohs(address.sin_port);
    const std::string text = std::to_string(port_) + "\n";
    // The file is written atomically so that a host reading it never sees half a number.
    if (!platform::WriteFileAtomically(directory_ + "/" + protocol::kPortFile,
                                       {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                       error))
        return false;
    // The acceptor starts only after the port file is in place.
    acceptor_ = std::thread([this] { accept_connections(); });
    return true;
}

void VirtualBusRelay::stop() {
    {
        std::lock_guard lock(mutex_);
        // Returns early if stop() has already run or start() never made a socket, so a second
        // call, such as the one from the destructor, does nothing.
        if (stopping_ || listener_ < 0) return;
        stopping_ = true;
        // Wakes accept() and every worker blocked on its connections.
        ::shutdown(listener_, SHUT_RDWR);
        // The descriptors are shut down rather than closed, so they stay valid for the threads
        // that own them and close them later.
        for (const int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    // The joins happen outside the lock, because workers call untrack() and the acceptor takes
    // mutex_ as well; holding it here would deadlock.
    if (acceptor_.joinable()) acceptor_.join();
    // The acceptor has already ended at this point, so no new worker can be added while these
    // joins run.
    for (auto& worker : workers_) worker.thread.join();
    workers_.clear();
    ::close(listener_);
    ::unlink((directory_ + "/" + protocol::kPortFile).c_str());
}

size_t VirtualBusRelay::open_connections() {
    std::lock_guard lock(mutex_);
    return open_.size();
}

bool VirtualBusRelay::track(int fd) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    open_.insert(fd);
    return true;
}

void VirtualBusRelay::untrack(int fd) {
    std::lock_guard lock(mutex_);
    open_.erase(fd);
}

// accept4 fails for good once stop() shuts the listener down. EINTR and ECONNABORTED are passing
// errors and are retried.
void VirtualBusRelay::accept_connections() {
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // stopped
        }
        // Turning off Nagle's algorithm sends each small chunk of the relayed stream at once
        // instead of holding it back to merge with the next.
        const int no_delay = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
        // A connection accepted while stopping is closed at once, and the acceptor ends with it.
        if (!track(client)) {
            ::close(client);
            return;
        }
        // Held while finished workers are pruned and the new one is appended, so stop() never
        // walks workers_ while it changes.
        std::lock_guard lock(mutex_);
        // Workers that have ended are joined here, so that a long run of
        // short connections does not pile up threads.
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        // The flag is shared between the thread and its list entry, so it stays valid whichever of
        // them ends first.
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back({std::thread([this, client, done] {
                                serve(client);
                                untrack(client);
                                ::close(client);
                                done->store(true);
                            }),
                            done});
    }
}

// An unknown command, or a name that is not a plain file name with the right suffix, simply ends
// the connection.
void VirtualBusRelay::serve(int client) {
    const std::optional<std::string> request = read_request(client);
    if (!request) return;
    const std::string_view line = *request;
    if (line.starts_with(protocol::kOpen)) {
        const std::string name(line.substr(protocol::kOpen.size()));
        if (protocol::plain_file_name(name) && ends_with(name, ".sock")) relay_interface(client, name);
    } else if (line.starts_with(protocol::kLock)) {
        const std::string name(line.substr(protocol::kLock.size()));
        if (protocol::plain_file_name(name) && ends_with(name, ".lock")) hold_lock(client, name);
    }
}

// Bytes pass unchanged both ways until either side ends; then both end, so
// that each side sees the other go as it would on the bus itself.
void VirtualBusRelay::relay_interface(int client, const std::string& name) {
    // The device descriptor is tracked as well, so stop() can wake the poll below through either
    // side.
    hid::BusConnector connector(directory_);
    const int device = connector.connect(name, kConnectTimeout);
    if (device < 0) return;
    if (!track(device)) {
        ::close(device);
        return;
    }
    uint8_t buffer[4096];
    for (bool open = true; open;) {
        pollfd fds[2] = {{client, POLLIN, 0}, {device, POLLIN, 0}};
        // Waits with no timeout; stop() ends the wait by shutting both descriptors down.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2 && open; ++i) {
            if (fds[i].revents == 0) continue;
            const int from = i == 0 ? client : device;
            const int to = i == 0 ? device : client;
            // MSG_DONTWAIT keeps a readiness report with nothing to read from blocking the loop; a
            // would-block result just skips that side.
            const ssize_t n = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            // Reading zero bytes (the peer ended), a read error or a failed send all end the loop
            // for both sides.
            open = n > 0 && send_all(to, buffer, static_cast<size_t>(n));
        }
    }
    untrack(device);
    ::close(device);
}

// Each byte from the client is one request. A lock request is answered with taken or refused, and
// an unlock request gets no answer. Any other byte, or the connection ending, stops serving the
// lock.
void VirtualBusRelay::hold_lock(int client, const std::string& name) {
    hid::BusTransactionLock lock(directory_ + "/" + name);
    bool held = false;
    for (;;) {
        uint8_t request = 0;
        const ssize_t n = ::recv(client, &request, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (request == protocol::kLockRequest) {
            held = lock.lock();
            const uint8_t answer = held ? protocol::kLockTaken : protocol::kLockRefused;
            if (!send_all(client, &answer, 1)) break;
        } else if (request == protocol::kUnlockRequest) {
            // Unlocking only while the lock is held makes an unlock without a prior lock do
            // nothing.
            if (held) lock.unlock();
            held = false;
        } else {
            break;
        }
    }
    // The lock file's descriptor closes with `lock`, which lets go of it.
}

}  // namespace quoll::relay
