#pragma once
// The bus relay: how a Windows host reaches the bus folder's Unix-domain
// sockets where its socket library has none (wine maps no AF_UNIX socket to
// the host's). A relay process on the bus's own machine listens on a loopback
// TCP port, named in the file kRelayPortFile of the bus folder (decimal, one
// line). A host connects and sends one request line:
//   "open NAME\n"  the relay connects to the socket NAME in the folder; from
//                  then on the bytes of both directions pass unchanged, and a
//                  socket that cannot be reached closes the connection;
//   "lock NAME\n"  the lock file NAME beside a socket (NAME ends in ".lock"):
//                  each kLockRequest byte the host sends is answered with
//                  kLockTaken once the relay holds the file's lock (as the
//                  bus's Linux hosts take it) or kLockRefused when it could
//                  not be had in time; kUnlockRequest releases it, and so
//                  does the end of the connection.
// NAME is a plain file name: no folder, no line end.

#include <cstdint>
#include <string_view>

namespace quoll::hid::relay {

inline constexpr char kPortFile[] = "relay.port";
inline constexpr std::string_view kOpen = "open ";
inline constexpr std::string_view kLock = "lock ";
inline constexpr uint8_t kLockRequest = 'L';
inline constexpr uint8_t kUnlockRequest = 'U';
inline constexpr uint8_t kLockTaken = 'Y';
inline constexpr uint8_t kLockRefused = 'N';
// The longest request line, its end included.
inline constexpr size_t kMaxRequestLine = 512;

// A name the relay may open beside the others in its folder.
inline bool plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

}  // namespace quoll::hid::relay
