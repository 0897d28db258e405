/*
 * Runs a modal prompt that lives on the caller's stack and records the user's answer in choice_,
 * which starts as Cancel.
 */
#include "shell/unapplied_edits_prompt.h"

#include "shell/localisation.h"

namespace shell {

UnappliedChoice UnappliedEditsPrompt::Ask(kit::WindowHandle owner, const std::string& deviceName) {
    UnappliedEditsPrompt prompt(deviceName);
    if (prompt.Create(owner, "UnappliedEdits", kit::WS_POPUP, kit::WS_EX_TOOLWINDOW) ==
        kit::WindowHandle::None)
        return UnappliedChoice::Cancel;
    prompt.CenterWindow();
    prompt.ShowModal();
    return prompt.choice_;
}

void UnappliedEditsPrompt::InitWindow() {
    if (kit::CControlUI* device = m_pm.FindControl("unapplied_device"))
        device->SetText(deviceName_);
}

void UnappliedEditsPrompt::Notify(kit::TNotifyUI& msg) {
    if (msg.IsType(kit::DUI_MSGTYPE_CLICK)) {
        if (msg.IsSender("btn_apply")) choice_ = UnappliedChoice::Apply;
        if (msg.IsSender("btn_discard")) choice_ = UnappliedChoice::Discard;
        // Cancel and the close button close without touching choice_, which leaves Cancel. Every
        // button closes with IDOK, since Ask reads choice_ rather than the window's result.
        if (msg.IsSender("btn_apply") || msg.IsSender("btn_discard") ||
            msg.IsSender("btn_cancel") || msg.IsSender("btn_colse"))
            return Close(kit::IDOK);
    }
    WindowImplBase::Notify(msg);
}

}  // namespace shell
