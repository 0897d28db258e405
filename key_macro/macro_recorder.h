#pragma once
// Recording a macro from keyboard and mouse events: turns key and button
// messages into step rows with recorded, fixed or no delays between them,
// drops auto-repeated key-downs, stops taking events when the macro is full,
// and on Stop removes presses that were never released. Fed with plain
// messages (the hook adapter in macro_recording_hooks.h, or tests).

#include <cstdint>
#include <map>
#include <vector>

#include "key_macro/macro_steps.h"
#include "key_macro/millisecond_clock.h"

namespace key_macro {

// Window message numbers the recorder understands.
inline constexpr unsigned kMsgKeyDown = 0x0100;
inline constexpr unsigned kMsgKeyUp = 0x0101;
inline constexpr unsigned kMsgSysKeyDown = 0x0104;
inline constexpr unsigned kMsgSysKeyUp = 0x0105;
inline constexpr unsigned kMsgLButtonDown = 0x0201;
inline constexpr unsigned kMsgLButtonUp = 0x0202;
inline constexpr unsigned kMsgRButtonDown = 0x0204;
inline constexpr unsigned kMsgRButtonUp = 0x0205;
inline constexpr unsigned kMsgMButtonDown = 0x0207;
inline constexpr unsigned kMsgMButtonUp = 0x0208;
inline constexpr unsigned kMsgXButtonDown = 0x020B;
inline constexpr unsigned kMsgXButtonUp = 0x020C;

enum DelayMode { kDelayRecorded = 0, kDelayFixed = 1, kDelayNone = 2 };

class MacroRecorder {
  public:
    explicit MacroRecorder(Clock clock = MillisecondClock);

    // 0 recorded, 1 fixed (SetFixedDelay), 2 none.
    void SetDelayMode(int mode) { delayMode_ = mode; }
    int DelayMode() const { return delayMode_; }
    void SetFixedDelay(int milliseconds);
    // The loop header the macro will carry: only the room check needs it here.
    void SetLoop(MacroLoop loop) { loop_ = loop; }
    MacroLoop Loop() const { return loop_; }
    // Set while the pointer is over the record button: its clicks are no input.
    void SetIgnoreMouse(bool ignore) { ignoreMouse_ = ignore; }

    // Empties the rows and counters; the pointer is on the record button.
    void Start();
    bool IsRecording() const { return state_ != 0; }
    // 0 idle, 1 recording with no event yet, 2 with at least one event.
    int State() const { return state_; }
    const std::vector<MacroStep>& Steps() const { return steps_; }

    // A key message (kMsgKeyDown ... kMsgSysKeyUp) with its virtual key.
    // True when it added rows.
    bool OnKey(unsigned message, unsigned virtualKey);
    // A mouse button message; `xButtonHigh` is the high word of the side
    // buttons' mouse data (1 for side button 1). True when it added rows.
    bool OnMouse(unsigned message, unsigned xButtonHigh = 0);

    struct Result {
        std::vector<MacroStep> steps;
        bool unbalanced = false;  // some press was never released and was removed
    };
    // Ends the recording and returns the balanced rows.
    Result Stop();

  private:
    bool Append(MacroStep step, bool press, bool mouse);

    Clock clock_;
    int delayMode_ = kDelayRecorded;
    int fixedDelay_ = 0;
    MacroLoop loop_;
    bool ignoreMouse_ = false;
    int state_ = 0;
    std::uint64_t lastEventTime_ = 0;
    unsigned lastMessage_ = 0;
    unsigned lastVirtualKey_ = 0;
    bool haveLast_ = false;
    std::vector<MacroStep> steps_;
    // Presses and releases per key value and per mouse button.
    std::map<int, int> keyPresses_, keyReleases_, mousePresses_, mouseReleases_;
};

}  // namespace key_macro
