/*
 * Wraps the library's device calls for one vendor and product ID. open asks the library first; on
 * failure it explains why, either by naming the virtual bus directory or by probing hidraw nodes
 * for permission problems. read repeats whole reads, and open_and_read turns any failure into one
 * message. wait_for_restart blocks in the library's reset call while a second thread prints
 * progress. The session holds a reference to the library, so the library must outlive it.
 */
#include "device_session.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "commands.h"
#include "permission_probe.h"

namespace quollctl {

namespace {

// Writes into the int passed as `user`: 1 when the library reports a nonzero failure, and 0
// otherwise, including when the failure pointer is null.
void QUOLL_CALLBACK on_reset(int* failed, void* user) {
    *static_cast<int*>(user) = (failed != nullptr && *failed != 0) ? 1 : 0;
}

}  // namespace

std::string id_pair(uint16_t vid, uint16_t pid) {
    char buffer[16];
    // Four lowercase hex digits each, so vid 0x45 and pid 0x1 give "0045:0001".
    std::snprintf(buffer, sizeof buffer, "%04x:%04x", vid, pid);
    return buffer;
}

std::string virtual_bus_directory() {
    // When the variable is unset the result is empty, which callers take as no virtual bus.
    const char* dir = std::getenv("VORTELIN_VHID_DIR");
    return dir != nullptr ? dir : "";
}

bool DeviceSession::open(std::string& error) {
    if (lib_.InitMCUDevice(vid_, pid_, 0) == 0) {
        return true;
    }
    const std::string dir = virtual_bus_directory();
    // With a virtual bus selected no hidraw probe is made; the message names the directory
    // instead.
    if (!dir.empty()) {
        error = "no Quoll device " + id_pair(vid_, pid_) + " on the virtual bus in " + dir;
        return false;
    }
    // Collects the matching hidraw nodes this process cannot open read-write; none means a plain
    // not-found message.
    const auto denied =
        denied_hidraw_nodes(vid_, pid_, "/sys/class/hidraw", "/dev", open_node_read_write);
    error = denied.empty() ? "no Quoll device " + id_pair(vid_, pid_) + " found"
                           : permission_message(denied);
    return false;
}

DeviceSession::ReadResult DeviceSession::read(int& layout) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        // Each attempt starts from the classic layout, whatever a failed attempt left behind.
        layout = QUOLL_LAYOUT_CLASSIC;
        const int result = lib_.ReadDeviceData(&layout);
        if (result == 0) {
            return ReadResult::Ok;
        }
        // The library has read the damage twice already: it is in the device.
        if (result == QUOLL_E_UNEXPECTED) {
            // Any other nonzero result is tried again; three such failures give Failed.
            return ReadResult::Damaged;
        }
    }
    return ReadResult::Failed;
}

bool DeviceSession::open_and_read(int& layout, std::string& error) {
    if (!open(error)) {
        return false;
    }
    switch (read(layout)) {
        case ReadResult::Ok:
            return true;
        case ReadResult::Damaged:
            error =
                "the configuration stored in the device is damaged (a block checksum does not "
                "match); "
                "write a good image with 'quollctl load FILE' (for example one of the default "
                "files "
                "RHMZQuollBData_Cfg1.bin to RHMZQuollBData_Cfg3.bin)";
            return false;
        case ReadResult::Failed:
            break;
    }
    error = "cannot read the configuration of the device " + id_pair(vid_, pid_);
    return false;
}

bool DeviceSession::wait_for_restart() {
    // The library waits in this thread for up to a minute and a half; a
    // second thread tells the user that nothing hangs.
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    // Each 5-second timeout without `done` prints the elapsed seconds to stderr. fail's return
    // value is discarded.
    std::thread progress([&] {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex);
        while (!done_changed.wait_for(lock, kRestartProgressInterval, [&] { return done; })) {
            const auto waited = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::steady_clock::now() - start);
            fail(kExitOk, "waiting for the device to come back after its restart (" +
                              std::to_string(waited.count()) + " s)...");
        }
    });
    // Starting at 1 makes the result false if the callback never runs.
    int failed = 1;
    lib_.SetResetCallBack(on_reset, &failed);
    {
        // Setting `done` under the mutex means the waiting thread cannot check the predicate, miss
        // the notify and sleep a further interval.
        std::lock_guard lock(mutex);
        done = true;
    }
    done_changed.notify_all();
    // The thread must be joined before return because the lambda holds references to these locals.
    progress.join();
    return failed == 0;
}

}  // namespace quollctl
