/*
 * Keeps one process-wide registry of keyboard and mouse subscribers and feeds it from a single
 * application-wide Qt event filter. InstallKeyboard and InstallMouse install the filter on first
 * use, store the callback under a fresh id and return a CInputHook that owns that id. Reset, or
 * destroying the hook, erases the id again. The filter translates Qt key, button and wheel events
 * into Win32-style hook events and hands them to Dispatch, and it always lets the event continue.
 */
#include "kit/core/input_hook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <map>
#include <tuple>

#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_messages.h"
#include "kit/core/virtual_key_map.h"

namespace kit {
namespace {

// next starts at 1 because an id of 0 means "no subscription" in CInputHook. Keyboard and mouse
// share one counter, so an id lives in at most one map, and Reset can erase it from both.
struct Subscribers {
    std::uint64_t next = 1;
    std::map<std::uint64_t, CInputHook::KeyboardProc> keyboard;
    std::map<std::uint64_t, CInputHook::MouseProc> mouse;
};

// The function-local static is built on first use, so subscribing works no matter when it happens
// relative to other static initialisation.
Subscribers& Subs() {
    static Subscribers s;
    return s;
}

// Sees input on its way to any widget. Qt hands one event to several
// receivers while it propagates (window, widget, parents); the last event
// reported is remembered so each is reported once.
class HookFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                break;
            default:
                return false;
        }
        // Only widget receivers are reported, so the same input delivered to a non-widget object
        // is skipped.
        if (!receiver->isWidgetType()) return false;
        auto* input = static_cast<QInputEvent*>(e);
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            auto id = std::make_tuple(int(e->type()), k->key(), k->timestamp(), k->isAutoRepeat());
            // A key counts as a repeat only when both the same event object and the same type,
            // key, timestamp and auto-repeat flag come back. A fresh event with identical values
            // is reported again.
            if (id == m_lastKey && m_lastKeyEvent == e) return false;
            m_lastKey = id;
            m_lastKeyEvent = e;
            KeyboardHookEvent ev;
            ev.vkCode = VirtualKeyFromQt(k->key(), k->nativeVirtualKey(), k->modifiers() & Qt::KeypadModifier);
            // Native scan codes of 8 or more are shifted down by 8 (38 becomes 30); smaller codes
            // pass unchanged.
            ev.scanCode = k->nativeScanCode() >= 8 ? k->nativeScanCode() - 8 : k->nativeScanCode();
            ev.autoRepeat = k->isAutoRepeat();
            ev.time = static_cast<std::uint32_t>(input->timestamp());
            const bool alt = (k->modifiers() & Qt::AltModifier) || k->key() == Qt::Key_Alt;
            const bool ctrl = k->modifiers() & Qt::ControlModifier;
            ev.held = {ctrl, (k->modifiers() & Qt::ShiftModifier) != 0, (k->modifiers() & Qt::AltModifier) != 0,
                       (k->modifiers() & Qt::MetaModifier) != 0};
            // alt also counts pressing the Alt key itself, while held.alt reflects only the
            // modifier flags. Alt+F gives WM_SYSKEYDOWN, and Ctrl+Alt+F gives WM_KEYDOWN.
            const bool sys = alt && !ctrl;
            ev.message = e->type() == QEvent::KeyPress ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN)
                                                       : (sys ? WM_SYSKEYUP : WM_KEYUP);
            // Keys that VirtualKeyFromQt maps to 0 are never dispatched.
            if (ev.vkCode) CInputHook::Dispatch(ev);
            return false;
        }
        MouseHookEvent ev;
        ev.time = static_cast<std::uint32_t>(input->timestamp());
        if (e->type() == QEvent::Wheel) {
            auto* w = static_cast<QWheelEvent*>(e);
            // Only the vertical wheel delta is part of the identity and of the reported data.
            auto id = std::make_tuple(int(e->type()), w->angleDelta().y(), w->timestamp(), false);
            if (id == m_lastMouse && m_lastMouseEvent == e) return false;
            m_lastMouse = id;
            m_lastMouseEvent = e;
            QPoint g = w->globalPosition().toPoint();
            ev.pt = {g.x(), g.y()};
            ev.message = WM_MOUSEWHEEL;
            // The delta is packed as a signed 16-bit value in the high word: -120 becomes 0xFF88,
            // so mouseData is 0xFF880000.
            ev.mouseData = static_cast<std::uint32_t>(static_cast<std::uint16_t>(w->angleDelta().y())) << 16;
            CInputHook::Dispatch(ev);
            return false;
        }
        auto* m = static_cast<QMouseEvent*>(e);
        // A double click is a second press as far as a hook is concerned.
        const bool press = e->type() != QEvent::MouseButtonRelease;
        auto id = std::make_tuple(press ? 1 : 2, int(m->button()), m->timestamp(), false);
        // Unlike keys and wheel events, only the tuple is compared. A double click carrying the
        // same button and timestamp as the press before it is therefore not reported a second
        // time.
        if (id == m_lastMouse) return false;
        m_lastMouse = id;
        m_lastMouseEvent = e;
        QPoint g = m->globalPosition().toPoint();
        ev.pt = {g.x(), g.y()};
        switch (m->button()) {
            case Qt::LeftButton: ev.message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
            case Qt::RightButton: ev.message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
            case Qt::MiddleButton: ev.message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
            case Qt::BackButton:
                ev.message = press ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                ev.mouseData = XBUTTON1 << 16;
                break;
            case Qt::ForwardButton:
                ev.message = press ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                ev.mouseData = XBUTTON2 << 16;
                break;
            // Buttons other than left, right, middle, back and forward are not reported.
            default: return false;
        }
        CInputHook::Dispatch(ev);
        return false;
    }

private:
    std::tuple<int, int, quint64, bool> m_lastKey{0, 0, 0, false};
    std::tuple<int, int, quint64, bool> m_lastMouse{0, 0, 0, false};
    const QEvent* m_lastKeyEvent = nullptr;
    const QEvent* m_lastMouseEvent = nullptr;
};

// The filter is created at most once and parented to qApp, so Qt deletes it with the application.
// Before a QApplication exists nothing is installed, and a later Install call tries again because
// filter is still null.
void EnsureFilter() {
    static HookFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new HookFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace

// The subscription this object already holds is dropped before it takes over the other's id. The
// other is left at 0, so its destructor unsubscribes nothing.
CInputHook& CInputHook::operator=(CInputHook&& other) noexcept {
    if (this != &other) {
        Reset();
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

CInputHook CInputHook::InstallKeyboard(KeyboardProc proc) {
    EnsureFilter();
    std::uint64_t id = Subs().next++;
    Subs().keyboard[id] = std::move(proc);
    return CInputHook(id);
}

CInputHook CInputHook::InstallMouse(MouseProc proc) {
    EnsureFilter();
    std::uint64_t id = Subs().next++;
    Subs().mouse[id] = std::move(proc);
    return CInputHook(id);
}

// A hook whose id is 0 (default-constructed, moved from, or already reset) does nothing here.
void CInputHook::Reset() {
    if (m_id == 0) return;
    Subs().keyboard.erase(m_id);
    Subs().mouse.erase(m_id);
    m_id = 0;
}

void CInputHook::Dispatch(const KeyboardHookEvent& event) {
    // Copy: a subscriber may unsubscribe (or subscribe) while called.
    auto subs = Subs().keyboard;
    // The copy is iterated in id order, which is install order. The count check skips subscribers
    // that an earlier callback removed during this pass, and subscribers added during the pass are
    // first called on the next event.
    for (auto& [id, proc] : subs)
        if (Subs().keyboard.count(id)) proc(event);
}

void CInputHook::Dispatch(const MouseHookEvent& event) {
    auto subs = Subs().mouse;
    for (auto& [id, proc] : subs)
        if (Subs().mouse.count(id)) proc(event);
}

}  // namespace kit
