/*
 * Paces profile switches. Want records the rules' choice and when it last changed, and DeviceHas
 * records what the device reports. NextCheck gives the time at which a differing choice becomes
 * due, and Due returns that choice once the time is reached.
 */
#include "app_profiles/switch_pacer.h"

#include <algorithm>

namespace app_profiles {

void SwitchPacer::DeviceHas(const ProfileChoice& choice, Clock::time_point now) {
    // A level the rule leaves alone is whatever the device has.
    const bool sentByUs = wanted_ && wanted_->profile == choice.profile &&
                          (!wanted_->dpiLevel || wanted_->dpiLevel == choice.dpiLevel);
    // A report that matches the wish counts as the switch just sent, so the minimum gap runs from
    // now.
    if (sentByUs) lastSent_ = now;
    device_ = choice;
}

void SwitchPacer::Want(std::optional<ProfileChoice> choice, Clock::time_point now) {
    if (choice == wanted_) return;
    wanted_ = choice;
    wantedSince_ = now;
}

bool SwitchPacer::Differs() const {
    if (!wanted_) return false;
    if (!device_) return true;
    return wanted_->profile != device_->profile ||
           (wanted_->dpiLevel && wanted_->dpiLevel != device_->dpiLevel);
}

std::optional<SwitchPacer::Clock::time_point> SwitchPacer::NextCheck() const {
    if (!Differs()) return std::nullopt;
    Clock::time_point at = wantedSince_ + kSettle;
    // The later of the two times wins: a wish at t=0 after a send at t=-50 ms is due at 200 ms,
    // not 100 ms.
    if (lastSent_) at = std::max(at, *lastSent_ + kMinimumGap);
    return at;
}

std::optional<ProfileChoice> SwitchPacer::Due(Clock::time_point now) const {
    const auto at = NextCheck();
    if (!at || now < *at) return std::nullopt;
    return wanted_;
}

}  // namespace app_profiles
