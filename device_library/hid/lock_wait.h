#pragma once

#include <chrono>
#include <functional>

namespace quoll::hid {

// How long a transaction waits for another program's transaction to end. Far
// longer than any transaction takes (a whole image is well under a second);
// only a program stopped while holding the lock makes us give up.
constexpr std::chrono::milliseconds kTransactionLockTimeout{10'000};

enum class TryLock { Taken, Busy, Failed };

// Calls try_lock until it takes the lock (true), fails for any other reason
// than another holder, or the timeout passes (false). Waits between tries
// grow from a fraction of a millisecond, so short transactions hand over fast.
bool wait_for_lock(const std::function<TryLock()>& try_lock,
                   std::chrono::milliseconds timeout = kTransactionLockTimeout);

}  // namespace quoll::hid
