/*
 * Drives a virtual HID socket with the frame helpers alone: connect, take the descriptor frame,
 * then strict request/answer pairs in which each write waits for one frame back before the next is
 * sent.
 */
#include "raw_bus_round_trips.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "hid/virtual_hid_frame.h"

namespace quoll::test {

int connect_to_interface(const std::string& socket_path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying at most size minus one bytes into the zeroed address keeps the path terminated; a
    // longer path is cut.
    std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
    // A refused connection and a missing descriptor frame both close the socket and give -1.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        !hid::read_frame(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool raw_round_trips(int fd, std::span<const uint8_t> command, int gets) {
    using hid::FrameKind;
    if (!hid::write_frame(fd, FrameKind::SetFeature, command) || !hid::read_frame(fd)) return false;
    for (int i = 0; i < gets; ++i) {
        // Only the first byte is set, the report ID 0x41; the other seven stay zero.
        const uint8_t get[8] = {0x41};
        if (!hid::write_frame(fd, FrameKind::GetFeature, get) || !hid::read_frame(fd)) return false;
    }
    return true;
}

bool raw_whole_image_read(int fd) {
    const uint8_t command[8] = {0x40, 0x09, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
    // The command plus 293 gets makes the 294 round trips the benchmark reports.
    return raw_round_trips(fd, command, 293);
}

}  // namespace quoll::test
