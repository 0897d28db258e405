#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "quoll_library.h"

namespace quollctl {

enum ExitCode : int { kExitOk = 0, kExitDeviceError = 1, kExitUsageError = 2 };

// Whole reads a command makes before it calls the device unreadable. A lost or
// refused data report spoils one read; three in a row mean the link is bad.
constexpr int kReadAttempts = 3;
// How often a wait for a restarted device says it is still waiting.
constexpr std::chrono::seconds kRestartProgressInterval{5};

// The one device the library serves, opened with the IDs the user chose.
class DeviceSession {
  public:
    DeviceSession(const QuollLibrary& lib, uint16_t vid, uint16_t pid)
        : lib_(lib), vid_(vid), pid_(pid) {}

    // Opens the device. On failure `error` says why: no such device, or a
    // device this user may not open (then naming the udev rule).
    bool open(std::string& error);

    enum class ReadResult { Ok, Damaged, Failed };
    // Reads the whole configuration and reports the memory layout; Damaged
    // means a block checksum in the device did not match, twice, on the same
    // bytes (the layout is still known then). A transfer that failed is tried
    // again, up to kReadAttempts reads in all.
    ReadResult read(int& layout);
    // open() then read(); anything but Ok is an error with a message here.
    bool open_and_read(int& layout, std::string& error);

    // After an operation that restarts the device: blocks until the device is
    // back (true) or the library gave up (false), saying on stderr every few
    // seconds that it is still waiting.
    bool wait_for_restart();

    const QuollLibrary& lib() const { return lib_; }
    uint16_t vid() const { return vid_; }
    uint16_t pid() const { return pid_; }

  private:
    const QuollLibrary& lib_;
    uint16_t vid_;
    uint16_t pid_;
};

// "3151:4010"
std::string id_pair(uint16_t vid, uint16_t pid);
// The virtual bus directory when one is selected, else empty.
std::string virtual_bus_directory();

}  // namespace quollctl
