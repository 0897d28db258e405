#pragma once
// The few socket operations the virtual HID bus needs, one implementation per
// platform: Unix-domain sockets on Linux (virtual_bus_socket_posix.cpp), and
// on Windows loopback TCP to a relay that reaches the bus folder's sockets for
// us (virtual_bus_socket_windows.cpp). The frames, the scan and the devices
// above them are the same code on both.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quoll::hid {

#if defined(_WIN32)
using BusSocket = std::uintptr_t;  // a SOCKET
inline constexpr BusSocket kNoBusSocket = ~BusSocket{0};
#else
using BusSocket = int;
inline constexpr BusSocket kNoBusSocket = -1;
#endif

enum class IoStatus { Done, WouldBlock, Closed, Failed };

// Moves up to data.size() bytes; `moved` says how many. Without `block` the
// call never waits (WouldBlock when nothing can move now); with it, a
// shutdown_socket() from another thread ends the wait. A peer that went away
// is Closed (receiving) or Failed, never a signal.
IoStatus send_some(BusSocket socket, std::span<const uint8_t> data, size_t& moved, bool block);
IoStatus recv_some(BusSocket socket, std::span<uint8_t> data, size_t& moved, bool block);

enum class WaitStatus { Ready, TimedOut, Interrupted, Failed };
// Waits until the socket can be read (or written), or has an error or a hang-up.
WaitStatus wait_socket(BusSocket socket, bool for_write, std::chrono::milliseconds timeout);
// Waits for several sockets at once; `readable[i]` tells which are ready to
// read (or have an error). kNoBusSocket entries are not waited for.
WaitStatus wait_sockets(std::span<const BusSocket> sockets, std::span<bool> readable,
                        std::chrono::milliseconds timeout);
// Ends both directions: readers blocked on the socket wake with an end of file.
void shutdown_socket(BusSocket socket);
void close_socket(BusSocket socket);
// True when nothing is waiting to be read (and the peer has not hung up).
bool socket_quiet(BusSocket socket);

// The interface names (`*.sock`) in the bus folder, bytewise sorted.
std::vector<std::string> bus_interface_names(const std::string& directory);

// Keeps the platform's socket library loaded while an object that uses
// sockets lives (Windows counts its users; elsewhere nothing to do).
class SocketLibraryUse {
public:
    SocketLibraryUse();
    ~SocketLibraryUse();
    SocketLibraryUse(const SocketLibraryUse&) = delete;
    SocketLibraryUse& operator=(const SocketLibraryUse&) = delete;
};

// Connecting to the interfaces of one bus folder.
class BusConnector {
public:
    explicit BusConnector(std::string directory);
    ~BusConnector();
    BusConnector(const BusConnector&) = delete;
    BusConnector& operator=(const BusConnector&) = delete;

    enum class Step { Connected, Busy, NoInterface, OutOfSockets };
    // One attempt, never waiting long, at the interface file `name`. On the
    // first attempt `socket` is kNoBusSocket; the connector fills it in.
    // Busy: try again later with the same socket. NoInterface and
    // OutOfSockets leave `socket` at kNoBusSocket.
    Step try_connect(const std::string& name, BusSocket& socket);
    // A connection in blocking mode within `timeout`, or kNoBusSocket.
    BusSocket connect(const std::string& name, std::chrono::milliseconds timeout);
    // After the descriptor arrived: reads and writes may block from now on.
    bool make_blocking(BusSocket socket);

private:
    std::string directory_;
    SocketLibraryUse library_;
#if defined(_WIN32)
    int relay_port_ = 0;  // the relay's loopback port; 0 = no relay
#else
    BusSocket spare_ = kNoBusSocket;  // unconnected after a refusal, ready for the next name
#endif
};

// Splits "folder/name.sock" (either slash on Windows) into its folder and name.
std::pair<std::string, std::string> split_interface_path(const std::string& path);

}  // namespace quoll::hid
