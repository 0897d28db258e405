#pragma once
// WarrningMessage: the program's modal message box. OK answers true;
// Cancel, the close button and anything else answer false.

#include <string>

#include "kit/ui_lib.h"

namespace shell {

class WarrningMessage : public kit::WindowImplBase {
  public:
    // Runs the box modally over `owner` and returns true exactly when it
    // ended with OK. The box destroys itself.
    static bool Show(kit::WindowHandle owner, std::string text);

    WarrningMessage(kit::WindowHandle owner, std::string text);

  protected:
    std::string GetWindowClassName() const override { return "MessageBox"; }
    std::string GetSkinFolder() override { return {}; }
    std::string GetSkinFile() override { return "XML\\MessageBox.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;
    void OnFinalMessage(kit::WindowHandle) override { delete this; }

  private:
    kit::WindowHandle owner_;
    std::string text_;
};

}  // namespace shell
