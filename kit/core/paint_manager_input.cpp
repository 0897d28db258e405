// Input half of the paint manager: turns window messages into control events
// (hover, capture, focus, wheel, keys).

#include <algorithm>
#include <string>

#include "kit/core/container_ui.h"
#include "kit/core/control_ui.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_messages.h"

namespace kit {
namespace {

// Either the menu key or Shift+F10 opens a context menu.
bool IsContextMenuKey(WPARAM key, LPARAM lParam) {
    return key == VK_APPS || (key == VK_F10 && (lParam & KEYSTATE_SHIFT) != 0);
}

// The attribute must be exactly "true"; any other spelling does not make a section tab.
bool IsSectionTab(const CControlUI& c) { return c.GetCustomAttribute("sectiontab") == "true"; }

// "alt+1" for Alt and the key whose virtual code is '1' (letters and digits).
bool MatchesShortcut(const CControlUI& c, WPARAM key) {
    const std::string shortcut = c.GetCustomAttribute("shortcut");
    constexpr std::string_view kAlt = "alt+";
    // Only a five-character value with the lower-case "alt+" prefix qualifies, so "Alt+s" and
    // "alt+f1" never match.
    if (shortcut.size() != kAlt.size() + 1 || shortcut.compare(0, kAlt.size(), kAlt) != 0) return false;
    char wanted = shortcut.back();
    // Example: "alt+s" upper-cases 's' to 'S', so it matches key 0x53.
    if (wanted >= 'a' && wanted <= 'z') wanted = static_cast<char>(wanted - 'a' + 'A');
    return key == static_cast<WPARAM>(static_cast<unsigned char>(wanted));
}

bool Reachable(const CControlUI& c) { return c.IsVisibleInTree() && c.IsEnabledInTree(); }

}  // namespace

// A null control is a no-op, so callers may pass m_capture or m_hover without checking them first.
void CPaintManagerUI::SendEvent(CControlUI* control, int type, UiPoint pt, WPARAM wParam, LPARAM lParam,
                                UINT keyState, char32_t chKey) {
    if (!control) return;
    TEventUI event;
    event.Type = type;
    event.pSender = control;
    event.dwTimestamp = GetTickCount();
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    event.wKeyState = keyState;
    event.chKey = chKey;
    control->Event(event);
}

// The old control gets its leave before the new one gets its enter. The timestamp argument is not
// used.
void CPaintManagerUI::UpdateHover(UiPoint pt, std::uint32_t) {
    CControlUI* now = FindControl(pt);
    if (now == m_hover) return;
    CControlUI* old = m_hover;
    m_hover = now;
    if (old) SendEvent(old, UIEVENT_MOUSELEAVE, pt);
    // The leave handler may have rebuilt the tree under the pointer.
    if (m_hover == now && now) SendEvent(now, UIEVENT_MOUSEENTER, pt);
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    // Filters see everything first, in the order they were added.
    auto filters = m_filters;
    for (IMessageFilterUI* filter : filters) {
        bool handled = false;
        LRESULT r = filter->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }
    if (!m_root) return false;

    // The low word of wParam carries the button and modifier key state; the pointer position comes
    // from the low and high words of lParam.
    const UINT keyState = static_cast<UINT>(wParam & 0xFFFF);
    auto point = [&] { return UiPoint{LoWord(lParam), HiWord(lParam)}; };
    switch (uMsg) {
        case WM_SIZE:
            NeedUpdate();
            Invalidate();
            // Returning false leaves the resize to the window's normal processing too.
            return false;
        case WM_MOUSEMOVE: {
            UpdateLayout();
            m_lastMouse = point();
            // While a control holds capture, hover is frozen and every move goes to the captured
            // control, even outside it.
            if (!m_capture) UpdateHover(m_lastMouse, GetTickCount());
            CControlUI* target = m_capture ? m_capture : m_hover;
            SendEvent(target, UIEVENT_MOUSEMOVE, m_lastMouse, 0, 0, keyState);
            return false;
        }
        case WM_MOUSELEAVE:
            // A leave during capture is ignored, so a drag keeps its hover state until the
            // button-up.
            if (m_hover && !m_capture) {
                CControlUI* old = m_hover;
                m_hover = nullptr;
                SendEvent(old, UIEVENT_MOUSELEAVE, m_lastMouse);
            }
            return false;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            UpdateLayout();
            m_lastMouse = point();
            UpdateHover(m_lastMouse, GetTickCount());
            // The control is looked up again after UpdateHover, because enter and leave handlers
            // may have changed the tree.
            CControlUI* target = FindControl(m_lastMouse);
            if (!target || !target->IsEnabledInTree()) return false;
            // Clicking anywhere moves the focus: an edit that loses it commits.
            SetFocus(target);
            // If focus handling left the target under another manager, it gets neither capture nor
            // the button-down event.
            if (target->GetManager() != this) return false;
            m_capture = target;
            SendEvent(target, uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, m_lastMouse, 0, 0,
                      keyState);
            return false;
        }
        case WM_LBUTTONUP: {
            m_lastMouse = point();
            // Capture is cleared before the button-up is sent, and hover is recomputed afterwards
            // because it was frozen during the drag.
            CControlUI* target = m_capture;
            m_capture = nullptr;
            SendEvent(target, UIEVENT_BUTTONUP, m_lastMouse, 0, 0, keyState);
            UpdateHover(m_lastMouse, GetTickCount());
            return false;
        }
        case WM_RBUTTONDOWN: {
            UpdateLayout();
            m_lastMouse = point();
            CControlUI* target = FindControl(m_lastMouse);
            if (!target || !target->IsEnabledInTree()) return false;
            SetFocus(target);
            SendEvent(target, UIEVENT_RBUTTONDOWN, m_lastMouse, 0, 0, keyState);
            return false;
        }
        case WM_RBUTTONUP: {
            m_lastMouse = point();
            CControlUI* target = FindControl(m_lastMouse);
            if (!target || !target->IsEnabledInTree()) return false;
            SendEvent(target, UIEVENT_RBUTTONUP, m_lastMouse, 0, 0, keyState);
            // The context menu follows only if the same control is still under the point after its
            // button-up handler ran; lParam carries that point.
            if (FindControl(m_lastMouse) == target)
                SendEvent(target, UIEVENT_CONTEXTMENU, m_lastMouse, 0, MakeLParam(m_lastMouse.x, m_lastMouse.y));
            return false;
        }
        case WM_MOUSEWHEEL: {
            UpdateLayout();
            m_lastMouse = point();
            CControlUI* target = FindControl(m_lastMouse);
            if (!target) return false;
            const int delta = HiWord(static_cast<LPARAM>(wParam));
            // A positive delta sends wParam 0 and a negative one sends 1: 120 gives 0 and -120
            // gives 1. The raw delta goes in lParam.
            SendEvent(target, UIEVENT_SCROLLWHEEL, m_lastMouse, delta > 0 ? 0 : 1, delta, keyState);
            return false;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Navigation and shortcut keys are checked first, for both plain and system key-downs,
            // and they consume the key.
            if (HandleNavigationKey(wParam, lParam)) return true;
            // Only a plain Tab moves the focus. Tab arriving as a system key is left to the other
            // branches.
            if (wParam == VK_TAB && uMsg == WM_KEYDOWN) {
                const bool shift = (lParam & KEYSTATE_SHIFT) != 0;
                MoveFocus(!shift);
                return true;
            }
            if (m_focus && IsContextMenuKey(wParam, lParam)) {
                // The keyboard's way to a right click: the menu of the focused control.
                const UiRect& rc = m_focus->GetPos();
                // Example: a focused rect of (10,20,110,60) opens the menu at (60,40).
                const UiPoint centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
                SendEvent(m_focus, UIEVENT_CONTEXTMENU, centre, 0, MakeLParam(centre.x, centre.y));
                return true;
            }
            if (m_focus) {
                // Keys reach the focused control with the last mouse point. Returning false lets
                // the window process them as well.
                SendEvent(m_focus, UIEVENT_KEYDOWN, m_lastMouse, wParam, lParam, 0, static_cast<char32_t>(wParam));
                return false;
            }
            return false;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (m_focus) SendEvent(m_focus, UIEVENT_KEYUP, m_lastMouse, wParam, lParam, 0, static_cast<char32_t>(wParam));
            return false;
        case WM_CHAR:
            if (m_focus) SendEvent(m_focus, UIEVENT_CHAR, m_lastMouse, wParam, lParam, 0, static_cast<char32_t>(wParam));
            return false;
        case WM_KILLFOCUS:
            // The window lost the keyboard: a drag in progress ends here.
            if (m_capture) {
                CControlUI* target = m_capture;
                m_capture = nullptr;
                // The point (-1,-1) is used because this message carries no pointer position.
                SendEvent(target, UIEVENT_BUTTONUP, {-1, -1});
            }
            return false;
        default:
            return false;
    }
}

bool CPaintManagerUI::HandleNavigationKey(WPARAM key, LPARAM lParam) {
    if (!m_root) return false;
    const bool ctrl = (lParam & KEYSTATE_CONTROL) != 0;
    const bool alt = (lParam & KEYSTATE_ALT) != 0;
    const bool shift = (lParam & KEYSTATE_SHIFT) != 0;
    // Ctrl+Tab and Ctrl+PageDown step forward through the sections; Ctrl+Shift+Tab and Ctrl+PageUp
    // step back.
    if (ctrl && !alt && (key == VK_TAB || key == VK_NEXT || key == VK_PRIOR))
        return StepSection(key == VK_NEXT || (key == VK_TAB && !shift));
    // Shortcuts need Alt without Ctrl. The first reachable match in ForEach order wins.
    if (!alt || ctrl) return false;
    CControlUI* found = nullptr;
    m_root->ForEach([&](CControlUI& c) {
        if (!found && MatchesShortcut(c, key) && Reachable(c)) found = &c;
    });
    if (!found) return false;
    ActivateByKey(found);
    return true;
}

bool CPaintManagerUI::StepSection(bool forward) {
    // Reachable section tabs are collected in tree order.
    std::vector<CControlUI*> ring;
    m_root->ForEach([&](CControlUI& c) {
        if (IsSectionTab(c) && Reachable(c)) ring.push_back(&c);
    });
    if (ring.empty()) return false;
    auto current = std::find_if(ring.begin(), ring.end(), [&](CControlUI* c) { return c->GetName() == m_currentSection; });
    size_t index;
    // Without a remembered section, forward starts at the first tab and backward at the last.
    if (current == ring.end()) index = forward ? 0 : ring.size() - 1;
    else index = (static_cast<size_t>(current - ring.begin()) + (forward ? 1 : ring.size() - 1)) % ring.size();
    ActivateByKey(ring[index]);
    return true;
}

// Focus comes first, then the section is remembered, then the control is activated, so the
// activation handlers already see the new focus and section.
void CPaintManagerUI::ActivateByKey(CControlUI* control) {
    SetFocus(control);
    if (IsSectionTab(*control)) m_currentSection = control->GetName();
    control->Activate();
}

void CPaintManagerUI::NoteSectionChoice(const TNotifyUI& msg) {
    // Only clicks and selection changes move the remembered section.
    if (!msg.pSender || (msg.sType != DUI_MSGTYPE_CLICK && msg.sType != DUI_MSGTYPE_SELECTCHANGED)) return;
    if (IsSectionTab(*msg.pSender)) {
        m_currentSection = msg.pSender->GetName();
        return;
    }
    // A profile tab beside the section tabs leaves every section.
    if (auto* row = dynamic_cast<CContainerUI*>(msg.pSender->GetParent()))
        for (int i = 0; i < row->GetCount(); ++i)
            if (IsSectionTab(*row->GetItemAt(i))) {
                // The sender is not a section tab but shares its container with one, so no section
                // stays current.
                m_currentSection.clear();
                return;
            }
}

}  // namespace kit
