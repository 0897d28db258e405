#pragma once

#include <string>

#include "virtual_bus_socket.h"

namespace quoll::hid {

// The lock that keeps other programs off one interface while a transaction
// runs, shared by every program on the bus whatever its platform. Taken
// through the file `lock_path`, beside the socket.
class BusTransactionLock {
public:
    explicit BusTransactionLock(std::string lock_path);
    ~BusTransactionLock();
    BusTransactionLock(const BusTransactionLock&) = delete;
    BusTransactionLock& operator=(const BusTransactionLock&) = delete;

    // False when the lock could not be had in time; true without a lock when
    // the bus cannot hold one (a folder we may not write in).
    bool lock();
    void unlock();

private:
    const std::string lock_path_;
    SocketLibraryUse library_;
    BusSocket handle_ = kNoBusSocket;  // a file descriptor, or the relay's lock connection
};

}  // namespace quoll::hid
