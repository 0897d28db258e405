/*
 * Filters recorded input so that Ctrl+Shift+F12 stops a recording without appearing in the macro.
 * Feed tracks the keys that are down in held_ and parks Ctrl or Shift presses in heldBack_. The
 * next input releases them, oldest first, ahead of itself, unless it is the F12 press that
 * completes the chord, which drops them and reports stop.
 */
#include "key_macro/stop_chord.h"

namespace key_macro {
namespace {

constexpr unsigned kLeftShift = 0xA0, kRightShift = 0xA1, kLeftCtrl = 0xA2, kRightCtrl = 0xA3;
constexpr unsigned kF12 = 0x7B;

bool IsKey(const platform::RecordedInput& input) { return input.kind == platform::RecordedInput::Kind::Key; }

bool IsChordModifier(unsigned virtualKey) {
    return virtualKey == kLeftShift || virtualKey == kRightShift || virtualKey == kLeftCtrl ||
           virtualKey == kRightCtrl;
}

}  // namespace

// Either the left or the right key being down counts.
bool StopChord::Held(unsigned left, unsigned right) const { return held_.count(left) || held_.count(right); }

StopChord::Outcome StopChord::Feed(const platform::RecordedInput& input) {
    Outcome outcome;
    if (IsKey(input)) {
        // The F12 press is tested before held_ is updated, so it never enters held_ and nothing is
        // passed for it.
        if (input.press && input.virtualKey == kF12 && Held(kLeftCtrl, kRightCtrl) && Held(kLeftShift, kRightShift)) {
            // Ctrl or Shift pressed earlier for something else is already in
            // the macro; stopping drops such unreleased presses.
            heldBack_.clear();
            outcome.stop = true;
            return outcome;
        }
        // held_ changes for every key, parked or not, so a held-back Ctrl still counts towards the
        // chord.
        if (input.press) held_.insert(input.virtualKey);
        else held_.erase(input.virtualKey);
        if (input.press && IsChordModifier(input.virtualKey)) {
            heldBack_.push_back(input);
            return outcome;
        }
    }
    // Any other input, mouse input and key releases included, flushes what was parked: Ctrl press
    // then a click gives pass [Ctrl, click].
    outcome.pass = std::move(heldBack_);
    heldBack_.clear();
    outcome.pass.push_back(input);
    return outcome;
}

void StopChord::Reset() {
    held_.clear();
    heldBack_.clear();
}

}  // namespace key_macro
