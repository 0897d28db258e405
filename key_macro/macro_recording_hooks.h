#pragma once
// Feeds a MacroRecorder while it records. The window kit's input hooks see
// input only while one of the program's windows has focus; while a
// recording runs, a desktop-wide source (the X server's raw input, or the
// input devices on Wayland) takes their place where the session offers one,
// and its events carry their own times into the recorded delays. There the
// stop chord ends the recording from any window.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "key_macro/macro_recorder.h"
#include "key_macro/millisecond_clock.h"
#include "key_macro/stop_chord.h"
#include "kit/core/input_hook.h"
#include "platform/input_recording_source.h"

namespace key_macro {

// The recorder's clock: the time of the event being recorded when its
// source gave one, else the fallback clock.
class RecordingClock {
  public:
    explicit RecordingClock(Clock fallback = MillisecondClock) : fallback_(std::move(fallback)) {}
    Clock Reader() {
        return [this] { return eventTime_ ? *eventTime_ : fallback_(); };
    }
    void SetEventTime(std::optional<std::uint64_t> time) { eventTime_ = time; }

  private:
    Clock fallback_;
    std::optional<std::uint64_t> eventTime_;
};

class MacroRecordingHooks {
  public:
    using SourceStarter =
        std::function<platform::RecordingSourceChoice(const platform::InputRecordingSource::Sink&)>;
    struct Listener {
        std::function<void()> recorded;       // a desktop-wide source added rows
        std::function<void()> stopRequested;  // the stop chord: the page stops recording
    };

    // The kit's hooks only.
    explicit MacroRecordingHooks(MacroRecorder& recorder);
    // The kit's hooks, and a desktop-wide source from `starter` while recording.
    MacroRecordingHooks(MacroRecorder& recorder, RecordingClock& clock, Listener listener,
                        SourceStarter starter = platform::startRecordingSource);
    ~MacroRecordingHooks();

    MacroRecordingHooks(const MacroRecordingHooks&) = delete;
    MacroRecordingHooks& operator=(const MacroRecordingHooks&) = delete;

    // Right after the recorder started: starts the desktop-wide source when
    // the session has one, and says what the recording hears.
    platform::RecordingReach Begin();
    // When the recording stops (never from inside a source's event).
    void End();

  private:
    MacroRecordingHooks(MacroRecorder& recorder, RecordingClock* clock, Listener listener, SourceStarter starter);
    void OnDesktopInput(const platform::RecordedInput& input);
    void Record(const platform::RecordedInput& input);

    MacroRecorder& recorder_;
    RecordingClock* clock_ = nullptr;
    Listener listener_;
    SourceStarter starter_;
    std::unique_ptr<platform::InputRecordingSource> source_;
    StopChord chord_;
    bool stopRequested_ = false;
    kit::CInputHook mouse_;
    kit::CInputHook keyboard_;
};

}  // namespace key_macro
