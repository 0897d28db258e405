#pragma once
// CShadowWnd: the soft shadow behind a pop-up menu, drawn from menu_bk.png
// as a nine-grid. Created and moved only by CMenuWndEx.

#include "kit/ui_lib.h"

namespace shell {

class CShadowWnd : public kit::CWindowWnd {
  public:
    static constexpr kit::UINT kRedrawTimer = 9000;
    static constexpr const char* kImage = "file='menu_bk.png' corner='40,8,8,8'";

    void Place(const kit::UiRect& screenRect);

  protected:
    std::string GetWindowClassName() const override { return "UIShadow"; }
    kit::LRESULT HandleMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam) override;
    void OnFinalMessage(kit::WindowHandle) override { delete this; }

  private:
    kit::CPaintManagerUI m_pm;
    bool m_changed = true;
};

}  // namespace shell
