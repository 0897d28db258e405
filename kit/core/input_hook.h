#pragma once
// Low-level input hooks: every key down/up and mouse button down/up that any
// of the program's windows receives is reported to the subscribers, with
// virtual-key codes and mouse message kinds (WM_KEYDOWN, WM_LBUTTONDOWN, ...).
// Events are never swallowed. UI thread only.

#include <cstdint>
#include <functional>

#include "kit/core/ui_types.h"

namespace kit {

struct KeyboardHookEvent {
    UINT message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP
    UINT vkCode = 0;
    UINT scanCode = 0;
    bool autoRepeat = false;
    std::uint32_t time = 0;
    // Modifier keys held while this key went down or up.
    struct Held {
        bool ctrl = false;
        bool shift = false;
        bool alt = false;
        bool win = false;
    } held = {};
};

struct MouseHookEvent {
    UINT message = 0;  // WM_LBUTTONDOWN ... WM_XBUTTONUP, WM_MOUSEWHEEL
    UiPoint pt;        // screen coordinates
    // XBUTTON1 / XBUTTON2 in the high word for side buttons; wheel delta there
    // for WM_MOUSEWHEEL.
    std::uint32_t mouseData = 0;
    std::uint32_t time = 0;
};

// A subscription; unsubscribes when destroyed or reset.
class CInputHook {
public:
    using KeyboardProc = std::function<void(const KeyboardHookEvent&)>;
    using MouseProc = std::function<void(const MouseHookEvent&)>;

    CInputHook() = default;
    ~CInputHook() { Reset(); }
    CInputHook(CInputHook&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }
    CInputHook& operator=(CInputHook&& other) noexcept;
    CInputHook(const CInputHook&) = delete;
    CInputHook& operator=(const CInputHook&) = delete;

    static CInputHook InstallKeyboard(KeyboardProc proc);
    static CInputHook InstallMouse(MouseProc proc);
    bool IsInstalled() const { return m_id != 0; }
    void Reset();

    // Feeds an event to the subscribers as if it had been seen (tests, replay).
    static void Dispatch(const KeyboardHookEvent& event);
    static void Dispatch(const MouseHookEvent& event);

private:
    explicit CInputHook(std::uint64_t id) : m_id(id) {}
    std::uint64_t m_id = 0;
};

}  // namespace kit
