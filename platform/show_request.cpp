#include "platform/show_request.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr char kRequest[] = "show\n";
constexpr int kRequestSize = sizeof(kRequest) - 1;
// A peer that connects and then says nothing is dropped after this long.
constexpr int kPeerTimeoutMs = 500;

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether the connected peer runs as this user.
bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

bool ReadRequest(int fd) {
    char buffer[kRequestSize];
    int got = 0;
    while (got < kRequestSize) {
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, kPeerTimeoutMs) <= 0) return false;
        const ssize_t n = read(fd, buffer + got, kRequestSize - got);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        got += static_cast<int>(n);
    }
    return std::memcmp(buffer, kRequest, kRequestSize) == 0;
}

}  // namespace

ShowRequestListener::ShowRequestListener(std::string socketPath, std::function<void()> onShow)
    : path_(std::move(socketPath)), onShow_(std::move(onShow)) {
    sockaddr_un address;
    if (!MakeAddress(path_, address)) return;
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    // Only the lock's holder gets here, so a socket left by a program that
    // crashed is ours to replace.
    unlink(path_.c_str());
    const mode_t before = umask(0077);
    const bool bound = bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(before);
    if (!bound || listen(listenFd_, 4) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return;
    }
    thread_ = std::thread([this] { serve(); });
}

ShowRequestListener::~ShowRequestListener() {
    if (thread_.joinable()) {
        const char stop = 0;
        while (write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(path_.c_str());
    }
    for (int fd : stopPipe_)
        if (fd >= 0) close(fd);
}

void ShowRequestListener::serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int peer = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        const bool asked = PeerIsThisUser(peer) && ReadRequest(peer);
        if (asked) {
            onShow_();
            const char done = '\n';
            (void)!write(peer, &done, 1);
        }
        close(peer);
    }
}

bool RequestShow(const std::string& socketPath) {
    sockaddr_un address;
    if (!MakeAddress(socketPath, address)) return false;
    // The socket must be this user's own: another user's file in a shared
    // temporary folder would otherwise receive our request.
    struct stat info {};
    if (lstat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != getuid())
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool taken = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        write(fd, kRequest, kRequestSize) == kRequestSize) {
        // The answer says the request was heard, not only queued.
        pollfd in{fd, POLLIN, 0};
        char done = 0;
        taken = poll(&in, 1, 2000) == 1 && read(fd, &done, 1) == 1 && done == '\n';
    }
    close(fd);
    return taken;
}

}  // namespace platform
