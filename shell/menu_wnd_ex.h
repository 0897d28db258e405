#pragma once
// CMenuWndEx: the pop-up menu of the macro lists. Which menu it shows
// depends on the list it was opened for; a chosen command is raised as a
// notification named after the item on the list's window.

#include <functional>
#include <string>
#include <string_view>

#include "kit/ui_lib.h"

namespace shell {

class CShadowWnd;

class CMenuWndEx : public kit::CWindowWnd, public kit::INotifyUI {
  public:
    // Whether a command applies now; the menu shows only those that do.
    using Offers = std::function<bool(std::string_view itemName)>;

    // Opens a menu for `owner` with its top-left corner at the screen point
    // (x, y), moved into the work area. The menu destroys itself on close.
    // Without `offers` every command of the layout is shown.
    static CMenuWndEx* Show(kit::CControlUI* owner, int x, int y, Offers offers = {});

    // The layout a list of this name gets; empty for any other owner.
    static std::string_view LayoutFor(std::string_view ownerName);
    // Whether an item of this name is a command raised on the owner.
    static bool IsCommand(std::string_view itemName);

    kit::CPaintManagerUI& GetPaintManager() { return m_pm; }
    kit::WindowHandle ShadowHandle() const;
    void Notify(kit::TNotifyUI& msg) override;

  protected:
    std::string GetWindowClassName() const override { return "MenuWnd"; }
    kit::LRESULT HandleMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam) override;
    void OnFinalMessage(kit::WindowHandle) override { delete this; }

  private:
    CMenuWndEx(kit::CControlUI* owner, kit::UiPoint point, Offers offers);
    void OnCreated();
    // Hides the commands that do not apply and separators left at an edge or
    // beside another; gives the height the hidden rows took.
    int HideWhatDoesNotApply();
    void MoveShadow();

    kit::CPaintManagerUI m_pm;
    kit::CControlUI* m_owner;
    kit::UiPoint m_point;
    Offers m_offers;
    CShadowWnd* m_shadow = nullptr;
    kit::WindowHandle m_shadowHandle = kit::WindowHandle::None;
};

}  // namespace shell
