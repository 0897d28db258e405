// The virtual bus on Windows: the interfaces are still the `*.sock` files of
// the bus folder, but each connection goes over loopback TCP to the bus relay
// (virtual_bus_relay.h), which reaches the socket for us. Sockets stay in
// non-blocking mode; a blocking call waits on an event that shutdown_socket()
// sets too, so a blocked reader wakes as it does on Linux.
#include "virtual_bus_socket.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

#include "lock_wait.h"
#include "windows_text.h"
#include "virtual_bus_lock.h"
#include "virtual_bus_relay.h"

namespace quoll::hid {

namespace {

// How long one wait lasts before the socket is looked at again: a missed
// network event costs this much, never a hang.
constexpr DWORD kWaitSliceMs = 200;
constexpr long long kMaxWaitMs = 60'000;

SOCKET native(BusSocket socket) { return static_cast<SOCKET>(socket); }

// The events that shutdown_socket() sets, by socket, until it is closed.
class ShutdownEvents {
public:
    HANDLE event_for(BusSocket socket) {
        std::lock_guard lock(mutex_);
        HANDLE& event = events_[socket];
        if (!event) event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        return event;
    }
    void forget(BusSocket socket) {
        std::lock_guard lock(mutex_);
        if (auto it = events_.find(socket); it != events_.end()) {
            if (it->second) CloseHandle(it->second);
            events_.erase(it);
        }
    }

private:
    std::mutex mutex_;
    std::map<BusSocket, HANDLE> events_;
};

ShutdownEvents& shutdown_events() {
    static ShutdownEvents events;
    return events;
}

bool shut_down(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

int poll_one(BusSocket socket, bool for_write, int timeout_ms) {
    WSAPOLLFD entry{native(socket), static_cast<SHORT>(for_write ? POLLWRNORM : POLLRDNORM), 0};
    return WSAPoll(&entry, 1, timeout_ms);
}

// Waits until the socket can be read or written, or was shut down (false).
bool wait_until_usable(BusSocket socket, bool for_write) {
    HANDLE shutdown = shutdown_events().event_for(socket);
    for (;;) {
        if (shut_down(shutdown)) return false;
        if (poll_one(socket, for_write, 0) != 0) return true;
        WSAEVENT ready = WSACreateEvent();
        if (ready == WSA_INVALID_EVENT) return false;
        DWORD woken = WAIT_TIMEOUT;
        if (WSAEventSelect(native(socket), ready,
                           (for_write ? FD_WRITE : FD_READ) | FD_CLOSE) == 0) {
            const HANDLE waits[2] = {ready, shutdown};
            woken = WaitForMultipleObjects(shutdown ? 2 : 1, waits, FALSE, kWaitSliceMs);
            WSAEventSelect(native(socket), nullptr, 0);
        }
        WSACloseEvent(ready);
        if (woken == WAIT_OBJECT_0) return true;
        if (woken == WAIT_OBJECT_0 + 1 || woken == WAIT_FAILED) return false;
    }
}

int wait_ms(std::chrono::milliseconds timeout) {
    if (timeout.count() < 0) return -1;
    return static_cast<int>(std::min<long long>(timeout.count(), kMaxWaitMs));
}

int read_relay_port(const std::string& directory) {
    std::ifstream in(directory + "\\" + relay::kPortFile);
    int port = 0;
    if (!(in >> port) || port <= 0 || port > 65535) return 0;
    return port;
}

// A connection to the relay that has asked for `request`, in non-blocking
// mode; kNoBusSocket when the relay cannot be reached.
BusSocket connect_to_relay(int port, const std::string& request) {
    if (port == 0) return kNoBusSocket;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return kNoBusSocket;
    // Programs we start must not keep our connections open.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // One request, one answer: sent at once, not gathered into bigger segments.
    const BOOL no_delay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof no_delay);
    u_long non_blocking = 1;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ioctlsocket(s, FIONBIO, &non_blocking) != 0) {
        closesocket(s);
        return kNoBusSocket;
    }
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size());
    for (size_t sent = 0; sent < bytes.size();) {
        size_t n = 0;
        if (send_some(s, bytes.subspan(sent), n, true) != IoStatus::Done) {
            close_socket(s);
            return kNoBusSocket;
        }
        sent += n;
    }
    return s;
}

}  // namespace

IoStatus send_some(BusSocket socket, std::span<const uint8_t> data, size_t& moved, bool block) {
    moved = 0;
    for (;;) {
        const int n = ::send(native(socket), reinterpret_cast<const char*>(data.data()),
                             static_cast<int>(std::min<size_t>(data.size(), 1 << 20)), 0);
        if (n > 0) {
            moved = static_cast<size_t>(n);
            return IoStatus::Done;
        }
        const int error = WSAGetLastError();
        if (n < 0 && error == WSAEINTR) continue;
        if (n < 0 && error == WSAEWOULDBLOCK) {
            if (!block) return IoStatus::WouldBlock;
            if (wait_until_usable(socket, true)) continue;
        }
        return IoStatus::Failed;
    }
}

IoStatus recv_some(BusSocket socket, std::span<uint8_t> data, size_t& moved, bool block) {
    moved = 0;
    for (;;) {
        const int n = ::recv(native(socket), reinterpret_cast<char*>(data.data()),
                             static_cast<int>(std::min<size_t>(data.size(), 1 << 20)), 0);
        if (n > 0) {
            moved = static_cast<size_t>(n);
            return IoStatus::Done;
        }
        if (n == 0) return IoStatus::Closed;
        const int error = WSAGetLastError();
        if (error == WSAEINTR) continue;
        if (error == WSAEWOULDBLOCK) {
            if (!block) return IoStatus::WouldBlock;
            if (wait_until_usable(socket, false)) continue;
            return IoStatus::Closed;  // shut down meanwhile, as an end of file on Linux
        }
        return error == WSAESHUTDOWN ? IoStatus::Closed : IoStatus::Failed;
    }
}

WaitStatus wait_socket(BusSocket socket, bool for_write, std::chrono::milliseconds timeout) {
    const int n = poll_one(socket, for_write, wait_ms(timeout));
    if (n > 0) return WaitStatus::Ready;
    return n == 0 ? WaitStatus::TimedOut : WaitStatus::Failed;
}

WaitStatus wait_sockets(std::span<const BusSocket> sockets, std::span<bool> readable,
                        std::chrono::milliseconds timeout) {
    std::vector<WSAPOLLFD> entries;
    std::vector<size_t> index;
    for (size_t i = 0; i < sockets.size(); ++i) {
        readable[i] = false;
        if (sockets[i] == kNoBusSocket) continue;
        entries.push_back({native(sockets[i]), POLLRDNORM, 0});
        index.push_back(i);
    }
    if (entries.empty()) {
        Sleep(static_cast<DWORD>(std::max(wait_ms(timeout), 0)));
        return WaitStatus::TimedOut;
    }
    const int n = WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), wait_ms(timeout));
    for (size_t k = 0; k < entries.size(); ++k)
        readable[index[k]] = n < 0 || entries[k].revents != 0;
    if (n > 0) return WaitStatus::Ready;
    return n == 0 ? WaitStatus::TimedOut : WaitStatus::Failed;
}

void shutdown_socket(BusSocket socket) {
    ::shutdown(native(socket), SD_BOTH);
    SetEvent(shutdown_events().event_for(socket));
}

void close_socket(BusSocket socket) {
    if (socket == kNoBusSocket) return;
    shutdown_events().forget(socket);
    closesocket(native(socket));
}

bool socket_quiet(BusSocket socket) { return poll_one(socket, false, 0) == 0; }

// Every `*.sock` entry that is not a folder: Windows cannot tell a socket
// file from another, and the relay finds out which ones answer.
std::vector<std::string> bus_interface_names(const std::string& directory) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = to_wide(directory + "\\*");
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string name = to_utf8(found.cFileName);
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0)
            names.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

SocketLibraryUse::SocketLibraryUse() {
    WSADATA data{};
    WSAStartup(MAKEWORD(2, 2), &data);
}

SocketLibraryUse::~SocketLibraryUse() { WSACleanup(); }

std::pair<std::string, std::string> split_interface_path(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

BusConnector::BusConnector(std::string directory)
    : directory_(std::move(directory)), relay_port_(read_relay_port(directory_)) {}

BusConnector::~BusConnector() = default;

// The relay answers at once; the socket's own answer (its descriptor, or the
// end of the connection when it cannot be reached) arrives through it.
BusConnector::Step BusConnector::try_connect(const std::string& name, BusSocket& socket) {
    if (!relay::plain_file_name(name)) return Step::NoInterface;
    socket = connect_to_relay(relay_port_, std::string(relay::kOpen) + name + "\n");
    return socket == kNoBusSocket ? Step::NoInterface : Step::Connected;
}

BusSocket BusConnector::connect(const std::string& name, std::chrono::milliseconds) {
    if (!relay::plain_file_name(name)) return kNoBusSocket;
    return connect_to_relay(relay_port_, std::string(relay::kOpen) + name + "\n");
}

// Blocking calls wait for themselves (see send_some and recv_some).
bool BusConnector::make_blocking(BusSocket) { return true; }

// The transaction lock, held for us by the relay on the lock file beside the
// socket: Windows hosts and the bus's Linux hosts take turns on one lock.
BusTransactionLock::BusTransactionLock(std::string lock_path) : lock_path_(std::move(lock_path)) {}

BusTransactionLock::~BusTransactionLock() { close_socket(handle_); }

bool BusTransactionLock::lock() {
    if (handle_ == kNoBusSocket) {
        const auto [directory, name] = split_interface_path(lock_path_);
        if (relay::plain_file_name(name))
            handle_ = connect_to_relay(read_relay_port(directory),
                                       std::string(relay::kLock) + name + "\n");
        // Without a relay there is no bus to share, and so nothing to lock.
        if (handle_ == kNoBusSocket) return true;
    }
    size_t n = 0;
    uint8_t answer = 0;
    // The relay itself gives up after the lock's timeout and says so; a
    // little longer here covers a slow relay without waiting for ever.
    const auto deadline = std::chrono::steady_clock::now() + kTransactionLockTimeout +
                          std::chrono::seconds(5);
    bool answered = send_some(handle_, std::span(&relay::kLockRequest, 1), n, true) == IoStatus::Done;
    while (answered) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || wait_socket(handle_, false, left) != WaitStatus::Ready) {
            answered = false;
            break;
        }
        const IoStatus status = recv_some(handle_, std::span(&answer, 1), n, false);
        if (status == IoStatus::Done) break;
        if (status != IoStatus::WouldBlock) answered = false;
    }
    if (answered && answer == relay::kLockTaken) return true;
    // Refused, or out of step: a late answer must not be taken for the next.
    close_socket(std::exchange(handle_, kNoBusSocket));
    return false;
}

void BusTransactionLock::unlock() {
    if (handle_ == kNoBusSocket) return;
    size_t n = 0;
    if (send_some(handle_, std::span(&relay::kUnlockRequest, 1), n, true) != IoStatus::Done)
        close_socket(std::exchange(handle_, kNoBusSocket));  // the relay lets go as it closes
}

}  // namespace quoll::hid
