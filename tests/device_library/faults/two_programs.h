#pragma once
// Two programs on one device: each of two processes mixes writes of the
// settings it owns with whole reads for a while, against one simulated
// device of the family in this process.

#include <string>

namespace quoll::test {

struct ProgramTally {
    long writes = 0, failed = 0, reads = 0, damaged = 0, unreadable = 0, lost = 0;
    bool finished = false;  // the program ran to its end and reported
    std::string errors;     // what it said on stderr
};

struct TwoProgramRun {
    ProgramTally a, b;
    bool device_healthy = false;  // every checksum of the device's memory holds at the end
};

TwoProgramRun run_two_programs(const std::string& family, double seconds);

// One line of figures for a run.
std::string describe(const std::string& family, const TwoProgramRun& run);

}  // namespace quoll::test
