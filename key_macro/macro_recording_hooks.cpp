/*
 * Translates input from the window kit's hooks and from a desktop-wide recording source into the
 * messages MacroRecorder takes. The kit hook callbacks feed the recorder only while no desktop
 * source runs, so one press is not recorded twice. Begin starts a source through the starter, and
 * End stops it. Desktop events pass the stop chord first. Each event the chord passes is then
 * recorded with its own time set on the shared RecordingClock, and that time is cleared
 * afterwards; the listener hears of added rows and of the chord.
 */
#include "key_macro/macro_recording_hooks.h"

#include "key_macro/key_catalogue.h"

namespace key_macro {
namespace {

using platform::RecordedInput;

// The virtual key the interface's keyboard gives at the place of a US
// keyboard's key `virtualKey`: the device plays places, and the catalogue
// turns the keys of the letter-moving keyboard back into places.
unsigned VirtualKeyAtPlace(unsigned virtualKey) {
    // When letters are not moved, the key already names its place and is returned as it is.
    if (!LettersMoved()) return virtualKey;
    const std::uint8_t place = VirtualKeyToKeyCode(virtualKey, false);
    // When the second lookup gives the same place, the key sits at the same place on both layouts.
    if (VirtualKeyToKeyCode(virtualKey, true) == place) return virtualKey;
    // Searches every one-byte virtual key for one whose key on the moved layout lands on this
    // place; the first match wins, and with no match the key is kept.
    for (unsigned candidate = 1; candidate <= 0xFF; ++candidate)
        if (VirtualKeyToKeyCode(candidate, true) == place) return candidate;
    return virtualKey;
}

unsigned MouseMessage(int button, bool press) {
    switch (button) {
        case RecordedInput::kLeft: return press ? kMsgLButtonDown : kMsgLButtonUp;
        case RecordedInput::kRight: return press ? kMsgRButtonDown : kMsgRButtonUp;
        case RecordedInput::kMiddle: return press ? kMsgMButtonDown : kMsgMButtonUp;
        // Every button other than left, right and middle is treated as a side button.
        default: return press ? kMsgXButtonDown : kMsgXButtonUp;
    }
}

}  // namespace

// No clock and no starter: Begin then always reports own windows only.
MacroRecordingHooks::MacroRecordingHooks(MacroRecorder& recorder)
    : MacroRecordingHooks(recorder, nullptr, {}, nullptr) {}

MacroRecordingHooks::MacroRecordingHooks(MacroRecorder& recorder, RecordingClock& clock, Listener listener,
                                         SourceStarter starter)
    : MacroRecordingHooks(recorder, &clock, std::move(listener), std::move(starter)) {}

MacroRecordingHooks::MacroRecordingHooks(MacroRecorder& recorder, RecordingClock* clock, Listener listener,
                                         SourceStarter starter)
    : recorder_(recorder),
      clock_(clock),
      listener_(std::move(listener)),
      starter_(std::move(starter)),
      mouse_(kit::CInputHook::InstallMouse([this](const kit::MouseHookEvent& event) {
          // The high word of the mouse data gives the side button number.
          if (recorder_.IsRecording() && !source_) recorder_.OnMouse(event.message, event.mouseData >> 16);
      })),
      keyboard_(kit::CInputHook::InstallKeyboard([this](const kit::KeyboardHookEvent& event) {
          // A held key repeats as release and press pairs on some systems;
          // the recorder's own check only catches repeated presses.
          if (recorder_.IsRecording() && !source_ && !event.autoRepeat) recorder_.OnKey(event.message, event.vkCode);
      })) {}

MacroRecordingHooks::~MacroRecordingHooks() { End(); }

platform::RecordingReach MacroRecordingHooks::Begin() {
    End();
    // Without a starter or a clock there is no desktop source, and only the kit hooks hear input.
    if (!starter_ || !clock_) return platform::RecordingReach::OwnWindows;
    chord_.Reset();
    stopRequested_ = false;
    platform::RecordingSourceChoice choice =
        starter_([this](const RecordedInput& input) { OnDesktopInput(input); });
    source_ = std::move(choice.source);
    return choice.reach;
}

void MacroRecordingHooks::End() {
    if (source_) source_->stop();
    source_.reset();
}

void MacroRecordingHooks::OnDesktopInput(const RecordedInput& input) {
    // After the chord the page stops the recording; nothing more belongs to it.
    if (!recorder_.IsRecording() || stopRequested_) return;
    StopChord::Outcome outcome = chord_.Feed(input);
    for (const RecordedInput& event : outcome.pass) Record(event);
    if (!outcome.pass.empty() && listener_.recorded) listener_.recorded();
    if (outcome.stop) {
        stopRequested_ = true;
        if (listener_.stopRequested) listener_.stopRequested();
    }
}

void MacroRecordingHooks::Record(const RecordedInput& input) {
    // The recorder reads its clock inside OnKey and OnMouse, so the delay before this row comes
    // from the event's own time.
    clock_->SetEventTime(input.timeMs);
    if (input.kind == RecordedInput::Kind::Key) {
        const unsigned virtualKey = input.positional ? VirtualKeyAtPlace(input.virtualKey) : input.virtualKey;
        recorder_.OnKey(input.press ? kMsgKeyDown : kMsgKeyUp, virtualKey);
    } else {
        // Side button 1 is passed as 1 and every other button as 2; the recorder's header gives
        // this word a use only for side-button messages.
        recorder_.OnMouse(MouseMessage(input.button, input.press), input.button == RecordedInput::kSide1 ? 1 : 2);
    }
    // Cleared so that later times, such as those of the kit hooks, come from the fallback clock
    // again.
    clock_->SetEventTime(std::nullopt);
}

}  // namespace key_macro
