#pragma once
// The floor a device library's transfers are measured against: the same
// request/answer round trips, sent by hand on a socket of the virtual bus.

#include <cstdint>
#include <span>
#include <string>

namespace quoll::test {

// Connects to a virtual HID interface and reads its descriptor frame; -1 on
// failure.
int connect_to_interface(const std::string& socket_path);

// One set of `command`, then `gets` gets of data report 0x41, each waiting
// for its answer. False when the bus failed.
bool raw_round_trips(int fd, std::span<const uint8_t> command, int gets);

// A whole-image read of the Quoll protocol as its libraries send it: one
// command report and 293 data-report gets.
bool raw_whole_image_read(int fd);

}  // namespace quoll::test
