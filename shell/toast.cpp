/*
 * Keeps at most one toast window, remembered in g_current. Show creates it only when none exists
 * and otherwise reuses it, so a new text replaces the shown one and restarts its hide timer. The
 * timer closes the window, and OnFinalMessage clears g_current before the object deletes itself,
 * so the next Show creates a fresh one.
 */
#include "shell/toast.h"

namespace shell {
namespace {

constexpr kit::UINT kHideTimer = 1;
constexpr int kMarginBottom = 72;  // above the page's bottom buttons
Toast* g_current = nullptr;

}  // namespace

void Toast::Show(kit::WindowHandle owner, const std::string& text) {
    if (!g_current) {
        auto* toast = new Toast;
        if (toast->Create(owner, "Toast", kit::WS_POPUP,
                          kit::WS_EX_TOOLWINDOW | kit::WS_EX_TOPMOST) == kit::WindowHandle::None) {
            delete toast;
            // A window that could not be created is freed and nothing is shown.
            return;
        }
        g_current = toast;
    }
    g_current->ShowText(owner, text);
}

Toast* Toast::Current() {
    return g_current;
}

std::string Toast::Text() const {
    const kit::CControlUI* label = m_pm.FindControl("toast_text");
    return label ? label->GetText() : std::string();
}

void Toast::ShowText(kit::WindowHandle owner, const std::string& text) {
    if (kit::CControlUI* label = m_pm.FindControl("toast_text")) label->SetText(text);
    const kit::UiRect self = GetWindowRect();
    kit::CWindowWnd* ownerWindow =
        owner != kit::WindowHandle::None ? kit::CWindowWnd::FromHandle(owner) : nullptr;
    if (ownerWindow) {
        const kit::UiRect area = ownerWindow->GetWindowRect();
        // The toast is centred across the owner, with its bottom kMarginBottom above the owner's
        // bottom. For example, an owner with left 100, width 800 and bottom 700, and a 300 by 60
        // toast, give x 350 and y 568.
        MoveWindow(area.left + (area.GetWidth() - self.GetWidth()) / 2,
                   area.bottom - kMarginBottom - self.GetHeight());
    } else {
        CenterWindow();
    }
    ShowWindow(true, false);
    // Each confirmation gets its full moment.
    KillTimer(kHideTimer);
    SetTimer(kHideTimer, kShownMs);
}

kit::LRESULT Toast::HandleCustomMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM,
                                        bool& bHandled) {
    // Messages other than the hide timer go on to the base class.
    bHandled = false;
    if (uMsg == kit::WM_TIMER && wParam == kHideTimer) {
        KillTimer(kHideTimer);
        Close(kit::IDOK);
        bHandled = true;
    }
    return 0;
}

void Toast::OnFinalMessage(kit::WindowHandle) {
    // Clears the pointer only while it still names this toast.
    if (g_current == this) g_current = nullptr;
    delete this;
}

}  // namespace shell
