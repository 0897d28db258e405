/*
 * Connects a test to the virtual HID bus as a raw host over a Unix stream socket, and turns frame
 * reads and writes into calls that each wait with a timeout. connect is the only way to make a
 * BusClient. send and read pass frames through hid::write_frame and hid::read_frame. set and get
 * pair one request with the next frame, which must be an Answer. TempDir gives a short scratch
 * directory for socket paths, and eventually polls a condition for tests that wait on work done
 * elsewhere.
 */
#include "bus_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace quoll::sim::testing {

std::unique_ptr<BusClient> BusClient::connect(const std::filesystem::path& socket) {
    sockaddr_un addr{};
    const std::string path = socket.string();
    // sun_path needs room for the path and its terminating zero, so a path that fills sun_path
    // exactly is refused; the memcpy below copies that zero too.
    if (path.size() >= sizeof addr.sun_path) return nullptr;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // SOCK_CLOEXEC keeps the descriptor out of any process the test starts.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // On a failed connect the descriptor is closed here, since no BusClient exists yet to own it.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<BusClient>(new BusClient(fd));
}

// The client owns its descriptor and closes it once, here.
BusClient::~BusClient() {
    ::close(fd_);
}

bool BusClient::send(hid::FrameKind kind, std::span<const uint8_t> payload) {
    return hid::write_frame(fd_, kind, payload);
}

bool BusClient::wait_readable(std::chrono::milliseconds timeout) {
    pollfd p{fd_, POLLIN, 0};
    // poll returns 1 when data or a hangup is pending, 0 on timeout and -1 on error, so only a
    // ready descriptor gives true; the wait is narrowed to int milliseconds.
    return ::poll(&p, 1, static_cast<int>(timeout.count())) == 1;
}

std::optional<hid::Frame> BusClient::read(std::chrono::milliseconds timeout) {
    if (!wait_readable(timeout)) return std::nullopt;
    return hid::read_frame(fd_);
}

bool BusClient::closed_by_device(std::chrono::milliseconds timeout) {
    if (!wait_readable(timeout)) return false;
    uint8_t byte;
    // A readable socket that then yields 0 bytes (an orderly close) or an error counts as closed;
    // if a byte arrives instead, it is consumed and the answer is false.
    return ::recv(fd_, &byte, 1, 0) <= 0;
}

bool BusClient::silent_for(std::chrono::milliseconds time) {
    return !wait_readable(time);
}

std::optional<std::vector<uint8_t>> BusClient::request(hid::FrameKind kind,
                                                       std::vector<uint8_t> report) {
    if (!send(kind, report)) return std::nullopt;
    // read waits its default five seconds.
    auto frame = read();
    // Any frame kind other than Answer makes the whole request fail, just as no frame does.
    if (!frame || frame->kind != hid::FrameKind::Answer) return std::nullopt;
    return std::move(frame->payload);
}

std::optional<std::vector<uint8_t>> BusClient::set(std::vector<uint8_t> report) {
    return request(hid::FrameKind::SetFeature, std::move(report));
}

std::optional<std::vector<uint8_t>> BusClient::get(std::vector<uint8_t> report) {
    return request(hid::FrameKind::GetFeature, std::move(report));
}

TempDir::TempDir() {
    // Short: a socket path must fit in 108 bytes.
    char name[] = "/tmp/vqsimXXXXXX";
    // mkdtemp replaces the X's in place, so name must be a writable array and afterwards holds the
    // created path.
    if (!::mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

TempDir::~TempDir() {
    // Errors are swallowed so the destructor never throws, even when the directory is already
    // gone.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition runs before the deadline is checked, so it is tried at least once even with a
    // zero timeout; the 5 ms sleep between tries means the wait can overrun by about that much.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace quoll::sim::testing
