#pragma once
// Where a macro recording hears keys and mouse buttons beyond the program's
// own windows: the X server's raw input, or the input devices themselves on
// Wayland. One source records at a time; which one is chosen when recording
// starts, from the session the program runs in. Without one, recording
// stays with the window kit's hooks (the program's own windows only).

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A key or mouse button going down or up anywhere on the desktop.
struct RecordedInput {
    enum class Kind { Key, Button };
    enum Button { kLeft = 1, kRight = 2, kMiddle = 3, kSide1 = 4, kSide2 = 5 };

    Kind kind = Kind::Key;
    bool press = true;
    // Keys: the Windows virtual-key code (0 when the key has none).
    unsigned virtualKey = 0;
    // Keys: true when the code names the key's place on a US keyboard rather
    // than what the keyboard layout prints on it (input devices know no layout).
    bool positional = false;
    // Buttons: one of Button.
    int button = 0;
    // The time the system gave the event, in milliseconds; only differences
    // between events of one source count.
    std::uint64_t timeMs = 0;

    bool operator==(const RecordedInput&) const = default;
};

class InputRecordingSource {
public:
    using Sink = std::function<void(const RecordedInput&)>;

    virtual ~InputRecordingSource() = default;
    // Starts hearing input and hands each event to `sink` on the UI thread.
    // False when the source cannot hear anything here (nothing is delivered).
    virtual bool start(Sink sink) = 0;
    // Stops hearing input; safe to call from inside the sink.
    virtual void stop() = 0;
};

// What a recording hears, which decides what the page tells the user.
enum class RecordingReach {
    OwnWindows,         // the program's own windows (no source here)
    OwnWindowsWayland,  // the same, because Wayland gives no other input and
                        // the input devices cannot be read
    Desktop,            // every window, through a source
};

struct RecordingSourceChoice {
    std::unique_ptr<InputRecordingSource> source;  // started; null for own windows
    RecordingReach reach = RecordingReach::OwnWindows;
};

// Chooses and starts the source for a recording that begins now: on an X11
// session the X server's raw input (when it offers XInput 2), on a Wayland
// session the readable input devices; otherwise none.
RecordingSourceChoice startRecordingSource(const InputRecordingSource::Sink& sink);

}  // namespace platform
