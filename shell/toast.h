#pragma once
// Toast: a short confirmation ("Settings saved to the file.") shown for a
// moment at the bottom of the main window. It takes no focus and asks for
// nothing; a new one replaces one still shown. Errors keep the message box.

#include <string>

#include "kit/ui_lib.h"

namespace shell {

class Toast : public kit::WindowImplBase {
  public:
    static constexpr unsigned kShownMs = 2600;

    // Shows `text` near the bottom of `owner` (the screen's centre without one).
    static void Show(kit::WindowHandle owner, const std::string& text);
    // The toast shown now, nullptr when none.
    static Toast* Current();

    std::string Text() const;

  protected:
    std::string GetWindowClassName() const override { return "Toast"; }
    std::string GetSkinFolder() override { return {}; }
    std::string GetSkinFile() override { return "XML\\Toast.xml"; }
    kit::LRESULT HandleCustomMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                                     bool& bHandled) override;
    bool ResponseDefaultKeyEvent(kit::WPARAM) override { return false; }
    void OnFinalMessage(kit::WindowHandle) override;

  private:
    void ShowText(kit::WindowHandle owner, const std::string& text);
};

}  // namespace shell
