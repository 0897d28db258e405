/*
 * Supplies the one real sleeper, which blocks the calling thread for each wait.
 */
#include "sleeper.h"

#include <thread>

namespace quoll {

namespace {
class ThreadSleeper final : public Sleeper {
public:
    void sleep_for(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};
}  // namespace

Sleeper& real_sleeper() {
    // Built on first call; every caller then shares this same object.
    static ThreadSleeper sleeper;
    return sleeper;
}

}  // namespace quoll
