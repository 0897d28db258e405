/*
 * Retries a caller's try-lock function with doubling sleeps until the lock is taken, the attempt
 * fails outright, or the deadline passes.
 */
#include "lock_wait.h"

#include <algorithm>
#include <thread>

namespace quoll::hid {

bool wait_for_lock(const std::function<TryLock()>& try_lock, std::chrono::milliseconds timeout) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + timeout;
    microseconds pause{100};
    for (;;) {
        switch (try_lock()) {
            case TryLock::Taken: return true;
            case TryLock::Failed: return false;
            case TryLock::Busy: break;
        }
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        // Pauses run 100, 200, 400, 800, 1600 and 3200 microseconds, then stay at 5 ms.
        pause = std::min(pause * 2, microseconds{5'000});
    }
}

}  // namespace quoll::hid
