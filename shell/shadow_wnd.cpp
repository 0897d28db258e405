/*
 * Builds a shadow window whose only control draws the nine-grid image, and batches its redraws. A
 * resize only marks the layout stale. A 10 ms timer then does the layout and the repaint once,
 * however many resizes came in between.
 */
#include "shell/shadow_wnd.h"

namespace shell {

void CShadowWnd::Place(const kit::UiRect& screenRect) {
    MoveWindow(screenRect.left, screenRect.top);
    ResizeClient(screenRect.GetWidth(), screenRect.GetHeight());
}

kit::LRESULT CShadowWnd::HandleMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam) {
    switch (uMsg) {
        case kit::WM_CREATE: {
            m_pm.Init(this);
            m_pm.SetResourceRoot(kit::CPaintManagerUI::GetResourcePath());
            auto root = std::make_unique<kit::CControlUI>();
            root->SetBkImage(kImage);
            m_pm.AttachDialog(std::move(root));
            // Layered windows draw through a see-through background.
            m_pm.SetRoundCorner(1, 1);
            SetTimer(kRedrawTimer, 10);
            return 0;
        }
        case kit::WM_SIZE:
            m_changed = true;
            m_pm.NeedUpdate();
            break;
        case kit::WM_TIMER:
            // While the window is minimized the flag stays set, so the layout is redone on the
            // first tick after it is restored.
            if (wParam == kRedrawTimer && m_changed && !IsMinimized()) {
                m_pm.UpdateLayout();
                m_pm.Invalidate();
                m_changed = false;
            }
            return 0;
        case kit::WM_CLOSE:
            // The timer is stopped before the base class handles the close, so no redraw tick
            // follows it.
            KillTimer(kRedrawTimer);
            break;
        default:
            break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace shell
