#pragma once

#include <chrono>

namespace quoll {

// Every fixed wait of the library goes through one sleeper, so that tests can
// run the restart and reconnect procedures without waiting for real.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

Sleeper& real_sleeper();

// The waits the controller needs, as the device expects them.
namespace waits {
constexpr std::chrono::milliseconds kBeforeReset{500};
constexpr std::chrono::milliseconds kReconnectInterval{1000};
constexpr std::chrono::milliseconds kAfterChangeNotification{200};
constexpr int kReconnectAttempts = 50;
}  // namespace waits

}  // namespace quoll
