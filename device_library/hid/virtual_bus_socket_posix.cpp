// The virtual bus on Unix-domain sockets: each interface is a socket file in
// the bus folder, and the transaction lock is a flock() on a file beside it.
#include "virtual_bus_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quoll::hid {

namespace {

// The longest single wait poll() is given.
constexpr long long kMaxWaitMs = 60'000;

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

int wait_ms(std::chrono::milliseconds timeout) {
    if (timeout.count() < 0) return -1;
    return static_cast<int>(std::min<long long>(timeout.count(), kMaxWaitMs));
}

}  // namespace

IoStatus send_some(BusSocket socket, std::span<const uint8_t> data, size_t& moved, bool block) {
    moved = 0;
    for (;;) {
        // MSG_NOSIGNAL: a peer that went away must not kill us with SIGPIPE.
        const ssize_t n =
            ::send(socket, data.data(), data.size(), MSG_NOSIGNAL | (block ? 0 : MSG_DONTWAIT));
        if (n > 0) {
            moved = static_cast<size_t>(n);
            return IoStatus::Done;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && !block && (errno == EAGAIN || errno == EWOULDBLOCK)) return IoStatus::WouldBlock;
        return IoStatus::Failed;
    }
}

IoStatus recv_some(BusSocket socket, std::span<uint8_t> data, size_t& moved, bool block) {
    moved = 0;
    for (;;) {
        const ssize_t n = ::recv(socket, data.data(), data.size(), block ? 0 : MSG_DONTWAIT);
        if (n > 0) {
            moved = static_cast<size_t>(n);
            return IoStatus::Done;
        }
        if (n == 0) return IoStatus::Closed;
        if (errno == EINTR) continue;
        if (!block && (errno == EAGAIN || errno == EWOULDBLOCK)) return IoStatus::WouldBlock;
        return IoStatus::Failed;
    }
}

WaitStatus wait_socket(BusSocket socket, bool for_write, std::chrono::milliseconds timeout) {
    pollfd p{socket, static_cast<short>(for_write ? POLLOUT : POLLIN), 0};
    const int n = ::poll(&p, 1, wait_ms(timeout));
    if (n > 0) return WaitStatus::Ready;
    if (n == 0) return WaitStatus::TimedOut;
    return errno == EINTR ? WaitStatus::Interrupted : WaitStatus::Failed;
}

WaitStatus wait_sockets(std::span<const BusSocket> sockets, std::span<bool> readable,
                        std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds;
    fds.reserve(sockets.size());
    for (const BusSocket socket : sockets) fds.push_back({socket, POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(), wait_ms(timeout));
    for (size_t i = 0; i < fds.size(); ++i) readable[i] = n > 0 && fds[i].revents != 0;
    if (n > 0) return WaitStatus::Ready;
    if (n == 0) return WaitStatus::TimedOut;
    if (errno == EINTR) return WaitStatus::Interrupted;
    // A failed poll is no wait at all: every socket is looked at.
    std::fill(readable.begin(), readable.end(), true);
    return WaitStatus::Failed;
}

void shutdown_socket(BusSocket socket) { ::shutdown(socket, SHUT_RDWR); }

void close_socket(BusSocket socket) {
    if (socket >= 0) ::close(socket);
}

bool socket_quiet(BusSocket socket) {
    pollfd waiting{socket, POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 0;
}

// The `*.sock` names in the directory that are sockets, after links. Plain
// files and folders with such names are no interfaces.
std::vector<std::string> bus_interface_names(const std::string& directory) {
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

SocketLibraryUse::SocketLibraryUse() = default;
SocketLibraryUse::~SocketLibraryUse() = default;

std::pair<std::string, std::string> split_interface_path(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

BusConnector::BusConnector(std::string directory) : directory_(std::move(directory)) {}

BusConnector::~BusConnector() { close_socket(spare_); }

BusConnector::Step BusConnector::try_connect(const std::string& name, BusSocket& socket) {
    sockaddr_un address{};
    if (!fill_address(address, directory_ + "/" + name)) return Step::NoInterface;
    if (socket < 0) {
        socket = spare_ >= 0 ? std::exchange(spare_, -1)
                             : ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0) return Step::OutOfSockets;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return Step::Connected;
    // A full queue of unaccepted connections is a busy peer, not a dead one.
    if (errno == EAGAIN || errno == EINTR) return Step::Busy;
    // Refused (nobody listens) or gone is no interface. A socket whose
    // connect was refused is still unconnected: the next name tries it, which
    // saves two system calls a stale entry.
    if (spare_ < 0 && (errno == ECONNREFUSED || errno == ENOENT))
        spare_ = socket;
    else
        ::close(socket);
    socket = -1;
    return Step::NoInterface;
}

// A blocking connection; a peer whose queue of unaccepted connections is full
// makes connect() wait, for no longer than the send timeout.
BusSocket BusConnector::connect(const std::string& name, std::chrono::milliseconds timeout) {
    sockaddr_un addr{};
    if (!fill_address(addr, directory_ + "/" + name)) return -1;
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

bool BusConnector::make_blocking(BusSocket socket) {
    return ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK) == 0;
}

}  // namespace quoll::hid
