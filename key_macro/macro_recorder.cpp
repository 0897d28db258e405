/*
 * Turns keyboard and mouse messages into macro step rows while a recording runs, putting delay
 * rows between events and tallying presses and releases. Start clears everything and arms the
 * recorder; OnKey and OnMouse pass events to Append, which timestamps them with the clock given at
 * construction; Stop disarms it and removes the latest press rows of keys and buttons pressed more
 * often than released. state_ is 0 when stopped, 1 when armed with no event yet, and 2 once an
 * event is recorded, so the first event never gets a delay before it.
 */
#include "key_macro/macro_recorder.h"

#include <algorithm>

#include "key_macro/key_catalogue.h"

namespace key_macro {
namespace {

// Modifier bit of a modifier key's virtual key; 0 for other keys.
int ModifierBitOf(unsigned virtualKey) {
    switch (virtualKey) {
        case 0xA2: case 0xA3: return 0x01;  // Ctrl
        case 0xA0: case 0xA1: return 0x02;  // Shift
        case 0xA4: case 0xA5: return 0x04;  // Alt
        case 0x5B: return 0x08;             // left Win
        case 0x5C: return 0x80;             // right Win
        default: return 0;
    }
}

struct MouseMessage {
    unsigned message;
    int button;  // 0: a side button, told by the mouse data
    bool press;
};
constexpr MouseMessage kMouseMessages[] = {
    {kMsgLButtonDown, kMouseLeft, true},    {kMsgLButtonUp, kMouseLeft, false},
    {kMsgRButtonDown, kMouseRight, true},   {kMsgRButtonUp, kMouseRight, false},
    {kMsgMButtonDown, kMouseMiddle, true},  {kMsgMButtonUp, kMouseMiddle, false},
    {kMsgXButtonDown, 0, true},             {kMsgXButtonUp, 0, false},
};

// Counters are kept per row kind and value, so a modifier bit never counts
// against a key code of the same number.
int CounterKey(std::uint8_t type, int value) { return (type & 0x7F) << 8 | (value & 0xFF); }

// Removes the last `count` rows that `matches`, searching from the end.
template <class Match>
void RemoveLast(std::vector<MacroStep>& steps, int count, Match matches) {
    // Walks backwards; erase returns the element after the removed one, which the next decrement
    // steps past, so [P, R, P] with count 1 loses only the last P.
    for (auto it = steps.end(); count > 0 && it != steps.begin();) {
        --it;
        if (matches(*it)) {
            it = steps.erase(it);
            --count;
        }
    }
}

}  // namespace

MacroRecorder::MacroRecorder(Clock clock) : clock_(std::move(clock)) {}

void MacroRecorder::SetFixedDelay(int milliseconds) {
    // Out-of-range values are pulled into 0..kMaxDelayMs, so -5 becomes 0.
    fixedDelay_ = std::clamp(milliseconds, 0, kMaxDelayMs);
}

void MacroRecorder::Start() {
    steps_.clear();
    keyPresses_.clear();
    keyReleases_.clear();
    mousePresses_.clear();
    mouseReleases_.clear();
    haveLast_ = false;
    ignoreMouse_ = true;  // the pointer is on the record button
    state_ = 1;
}

bool MacroRecorder::OnKey(unsigned message, unsigned virtualKey) {
    if (state_ == 0) return false;
    // A held key repeats its key-down; only the first one counts.
    if (haveLast_ && message == lastMessage_ && virtualKey == lastVirtualKey_) return false;
    // Both key-up messages mark a release; any other message, such as a key-down or a system
    // key-down, counts as a press.
    const bool release = message == kMsgKeyUp || message == kMsgSysKeyUp;
    MacroStep step;
    if (const int bit = ModifierBitOf(virtualKey)) {
        step = {release ? kStepModifierRelease : kStepModifierPress, bit};
    } else {
        const std::uint8_t code = VirtualKeyToKeyCode(virtualKey);
        // A key the mouse has no code for would play nothing.
        if (code == 0) return false;
        step = {release ? kStepKeyRelease : kStepKeyPress, code};
    }
    // The last message is noted only for events that were kept, so a refused event does not hide
    // the next identical one.
    if (!Append(step, !release, false)) return false;
    lastMessage_ = message;
    lastVirtualKey_ = virtualKey;
    haveLast_ = true;
    return true;
}

bool MacroRecorder::OnMouse(unsigned message, unsigned xButtonHigh) {
    if (state_ == 0 || ignoreMouse_) return false;
    const auto it = std::find_if(std::begin(kMouseMessages), std::end(kMouseMessages),
                                 [&](const MouseMessage& m) { return m.message == message; });
    if (it == std::end(kMouseMessages)) return false;
    // The table leaves side buttons at 0; an xButtonHigh of 1 picks side button 1, and any other
    // value picks side button 2.
    const int button = it->button ? it->button : xButtonHigh == 1 ? kMouseSide1 : kMouseSide2;
    return Append({MouseEventByte(button, it->press), button}, it->press, true);
}

bool MacroRecorder::Append(MacroStep step, bool press, bool mouse) {
    if (!HasRoom(steps_, 3)) return false;
    const std::uint64_t now = clock_();
    if (state_ == 2 && delayMode_ != kDelayNone) {
        // A clock that goes backwards gives an elapsed time of 0 rather than wrapping around.
        const std::uint64_t elapsed = now >= lastEventTime_ ? now - lastEventTime_ : 0;
        // Fixed mode records fixedDelay_ whatever the timing; otherwise the measured gap is capped
        // at kMaxDelayMs.
        const int ms = delayMode_ == kDelayFixed
                           ? fixedDelay_
                           : static_cast<int>(std::min<std::uint64_t>(elapsed, kMaxDelayMs));
        steps_.push_back({kStepDelay, ms});
    }
    lastEventTime_ = now;
    steps_.push_back(step);
    // Mouse rows are counted by button and key rows by CounterKey of type and value, each split
    // into presses and releases for Stop to compare.
    if (mouse) ++(press ? mousePresses_ : mouseReleases_)[step.value];
    else ++(press ? keyPresses_ : keyReleases_)[CounterKey(step.type, step.value)];
    state_ = 2;
    return true;
}

MacroRecorder::Result MacroRecorder::Stop() {
    Result result;
    state_ = 0;
    const auto balance = [&](const std::map<int, int>& presses, const std::map<int, int>& releases,
                             auto matches) {
        // Net presses per key: two presses and one release leave 1, so the last matching press row
        // is removed; one release with no press leaves -1, which only flags the result.
        std::map<int, int> excess;
        for (const auto& [key, count] : presses) excess[key] += count;
        for (const auto& [key, count] : releases) excess[key] -= count;
        for (const auto& [key, count] : excess) {
            if (count != 0) result.unbalanced = true;
            if (count > 0)
                RemoveLast(steps_, count, [&](const MacroStep& step) { return matches(step, key); });
        }
    };
    balance(keyPresses_, keyReleases_, [](const MacroStep& step, int key) {
        return (step.type == kStepKeyPress || step.type == kStepModifierPress) &&
               CounterKey(step.type, step.value) == key;
    });
    balance(mousePresses_, mouseReleases_, [](const MacroStep& step, int button) {
        return step.type == MouseEventByte(button, true);
    });
    // The recorder keeps its steps after stopping, and the next Start clears them.
    result.steps = steps_;
    return result;
}

}  // namespace key_macro
