#pragma once
// The key chord that stops a recording from another window (Ctrl+Shift+F12,
// either Ctrl and either Shift). None of its keys may end up in the macro,
// yet Ctrl and Shift pressed for anything else must, at their own times: so
// their presses are held back until the next event shows what they were for.

#include <set>
#include <string_view>
#include <vector>

#include "platform/input_recording_source.h"

namespace key_macro {

// As the page names it (the language files say it in their texts).
inline constexpr std::string_view kStopChordName = "Ctrl+Shift+F12";

class StopChord {
  public:
    struct Outcome {
        // What goes on to the recording now, oldest first.
        std::vector<platform::RecordedInput> pass;
        bool stop = false;  // the chord is complete: stop recording
    };

    Outcome Feed(const platform::RecordedInput& input);
    // Forgets held keys and held-back presses (a new recording).
    void Reset();

  private:
    bool Held(unsigned left, unsigned right) const;

    std::set<unsigned> held_;  // virtual keys down now
    std::vector<platform::RecordedInput> heldBack_;
};

}  // namespace key_macro
