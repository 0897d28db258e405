// The transaction lock of Linux hosts: flock() on a file beside the socket.
#include "virtual_bus_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "lock_wait.h"

namespace quoll::hid {

BusTransactionLock::BusTransactionLock(std::string lock_path) : lock_path_(std::move(lock_path)) {}

BusTransactionLock::~BusTransactionLock() {
    if (handle_ >= 0) ::close(handle_);
}

bool BusTransactionLock::lock() {
    // Opened read-only: flock needs no write access, so programs of
    // different users share a lock file whoever created it. Non-blocking:
    // a pipe put in its place must not stop us in open().
    if (handle_ < 0)
        handle_ = ::open(lock_path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                         0666);
    // A bus folder we may not write in cannot hold a lock file: go on
    // unserialised rather than refuse every command.
    if (handle_ < 0) return true;
    return wait_for_lock([this] {
        if (::flock(handle_, LOCK_EX | LOCK_NB) == 0) return TryLock::Taken;
        return errno == EWOULDBLOCK || errno == EINTR ? TryLock::Busy : TryLock::Failed;
    });
}

void BusTransactionLock::unlock() {
    if (handle_ >= 0) ::flock(handle_, LOCK_UN);
}

}  // namespace quoll::hid
