#pragma once

#include <atomic>

#include "HalvaneIT_Quoll.h"

namespace quoll {

// The two callbacks and the one user value they share: registering either
// callback replaces the value both receive.
struct CallbackRegistry {
    std::atomic<QuollChangeCallback> change{nullptr};
    std::atomic<QuollResetCallback> reset{nullptr};
    std::atomic<void*> user{nullptr};
};

}  // namespace quoll
