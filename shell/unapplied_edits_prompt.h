#pragma once
// UnappliedEditsPrompt: asked before the user leaves a page whose edits have
// not reached the device (another device chosen, the window closed): Apply
// sends them, Discard forgets them, Cancel stays on the page.

#include <string>

#include "kit/ui_lib.h"

namespace shell {

enum class UnappliedChoice { Apply, Discard, Cancel };

class UnappliedEditsPrompt : public kit::WindowImplBase {
  public:
    // Runs the prompt modally over `owner`, naming the device; closing it
    // any other way is Cancel.
    static UnappliedChoice Ask(kit::WindowHandle owner, const std::string& deviceName);

  protected:
    std::string GetWindowClassName() const override { return "UnappliedEdits"; }
    std::string GetSkinFolder() override { return {}; }
    std::string GetSkinFile() override { return "XML\\UnappliedEdits.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;

  private:
    explicit UnappliedEditsPrompt(std::string deviceName) : deviceName_(std::move(deviceName)) {}
    std::string deviceName_;
    UnappliedChoice choice_ = UnappliedChoice::Cancel;
};

}  // namespace shell
