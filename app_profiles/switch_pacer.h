#pragma once
// When a wanted profile switch goes to the device. Focus flickers through a
// launcher or alt-tab: a choice is sent once it has held for a short while,
// and never sooner than a minimum time after the last switch sent; a choice
// the device already has sends nothing.

#include <chrono>
#include <optional>

#include "app_profiles/profile_rules.h"

namespace app_profiles {

class SwitchPacer {
public:
    using Clock = std::chrono::steady_clock;

    // How long a choice must hold, and the least time between two switches.
    static constexpr std::chrono::milliseconds kSettle{100};
    static constexpr std::chrono::milliseconds kMinimumGap{250};

    // What the device has now (read from it, or after a switch was sent).
    void DeviceHas(const ProfileChoice& choice, Clock::time_point now);
    // The rules' choice for the application now in front.
    void Want(std::optional<ProfileChoice> choice, Clock::time_point now);
    // The switch to send now, if one is due.
    std::optional<ProfileChoice> Due(Clock::time_point now) const;
    // When Due() next may give something; none while nothing waits.
    std::optional<Clock::time_point> NextCheck() const;

private:
    bool Differs() const;

    std::optional<ProfileChoice> device_;
    std::optional<Clock::time_point> lastSent_;
    std::optional<ProfileChoice> wanted_;
    Clock::time_point wantedSince_{};
};

}  // namespace app_profiles
