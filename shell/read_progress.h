#pragma once
// ReadProgress: the top-most box that covers the main window while the
// shell's worker talks to the devices. Its layout animates by itself; it
// closes when the work-finished message reaches it.

#include "kit/ui_lib.h"

namespace shell {

class ReadProgress : public kit::WindowImplBase {
  public:
    static constexpr int kWidth = 544;
    static constexpr int kHeight = 394;

    // Creates and shows the box over `owner`, saying it reads the devices or,
    // with `writing`, that it writes to one; the box destroys itself when it
    // closes. Returns its handle (None when it could not be created).
    static kit::WindowHandle Open(kit::WindowHandle owner, bool writing = false);

  protected:
    void InitWindow() override;
    std::string GetWindowClassName() const override { return "ReadProgress"; }
    std::string GetSkinFolder() override { return {}; }
    std::string GetSkinFile() override { return "XML\\ProgressBox.xml"; }
    kit::LRESULT HandleCustomMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                                     bool& bHandled) override;
    // The worker decides when the box goes: Escape must not hide it while
    // the worker still runs.
    bool ResponseDefaultKeyEvent(kit::WPARAM) override { return false; }
    void OnFinalMessage(kit::WindowHandle) override { delete this; }

  private:
    bool writing_ = false;
};

}  // namespace shell
