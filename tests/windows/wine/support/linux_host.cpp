/*
 * Connects to a test host over loopback TCP on the port named by VORTELIN_WINE_HOST_PORT and
 * speaks a line protocol with it: request sends one line and returns the next answer line. Answer
 * bytes are buffered in pending_ across calls. The command wrappers build the request text and
 * turn an answer starting with "ok" into true. The bus helpers read the bus folder from
 * VORTELIN_VHID_DIR.
 */
#include "linux_host.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <cstdlib>

namespace wine_test {

LinuxHost::LinuxHost() {
    WSADATA data{};
    // Each constructor starts Winsock and the destructor cleans it up, so the calls stay paired
    // even when no connection is made.
    WSAStartup(MAKEWORD(2, 2), &data);
    const char* port = std::getenv("VORTELIN_WINE_HOST_PORT");
    // Without the variable socket_ stays kNone, connected() is false and every request answers
    // "error no host".
    if (!port) return;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s != INVALID_SOCKET && ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // The socket is made non-inheritable, so processes this program starts do not keep the
        // connection to the host open.
        SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
        socket_ = s;
    } else if (s != INVALID_SOCKET) {
        closesocket(s);
    }
}

LinuxHost::~LinuxHost() {
    if (socket_ != kNone) closesocket(static_cast<SOCKET>(socket_));
    WSACleanup();
}

std::string LinuxHost::request(const std::string& line) {
    if (socket_ == kNone) return "error no host";
    const std::string text = line + "\n";
    if (::send(static_cast<SOCKET>(socket_), text.data(), static_cast<int>(text.size()), 0) !=
        static_cast<int>(text.size()))
        return "error send";
    for (;;) {
        // One recv can bring more than one line; the rest stays in pending_ and answers the next
        // request before anything more is read.
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string answer = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return answer;
        }
        char buffer[256];
        const int n = ::recv(static_cast<SOCKET>(socket_), buffer, sizeof buffer, 0);
        // A closed connection (0) or an error (negative) ends the wait.
        if (n <= 0) return "error host gone";
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

namespace {
// rfind at position 0 only tests whether the answer starts with "ok".
bool ok(const std::string& answer) { return answer.rfind("ok", 0) == 0; }
}  // namespace

bool LinuxHost::start(const std::string& id, const std::string& program, const std::string& arguments) {
    return ok(request("start " + id + " " + program + " " + arguments));
}
bool LinuxHost::send(const std::string& id, const std::string& command) {
    return ok(request("send " + id + " " + command));
}
bool LinuxHost::stop(const std::string& id) { return ok(request("stop " + id)); }
bool LinuxHost::lock(const std::string& interface_name) { return ok(request("lock " + interface_name)); }
bool LinuxHost::unlock(const std::string& interface_name) {
    return ok(request("unlock " + interface_name));
}

int LinuxHost::bus_connections() {
    const std::string answer = request("connections");
    // For "ok 3" the number is read from after "ok ", giving 3.
    return ok(answer) ? std::atoi(answer.c_str() + 3) : -1;
}

std::string bus_folder() {
    const char* dir = std::getenv("VORTELIN_VHID_DIR");
    return dir ? dir : "";
}

std::string bus_file(const std::string& name) { return bus_folder() + "\\" + name; }

}  // namespace wine_test
