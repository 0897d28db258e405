#pragma once

#include <string>

namespace quoll::test {

// A plain client of a device's socket on the virtual bus, with no library in
// between: what the benchmarks hold the libraries against.
// Connects and takes the descriptor frame; -1 when nothing listens there.
int connect_to_device(const std::string& socket_path);
// One command report and the 293 data-report gets of a whole-image read, as
// the library sends them: 294 round trips.
bool raw_whole_image_read(int fd);

}  // namespace quoll::test
