/*
 * Shows a modal message box over an owner and turns the way it closed into a yes-or-no answer.
 */
#include "shell/warrning_message.h"

#include <cstdio>

namespace shell {

WarrningMessage::WarrningMessage(kit::WindowHandle owner, std::string text)
    : owner_(owner), text_(std::move(text)) {}

bool WarrningMessage::Show(kit::WindowHandle owner, std::string text) {
    auto* box = new WarrningMessage(owner, std::move(text));
    if (box->Create(owner, "MessageBox", kit::WS_POPUP, kit::WS_EX_TOOLWINDOW) ==
        kit::WindowHandle::None) {
        // Prints the layout's error only when it has one, then frees the box, which never became a
        // window.
        if (!box->GetLayoutError().empty())
            std::fprintf(stderr, "vortelin: no message box: %s\n", box->GetLayoutError().c_str());
        delete box;
        return false;
    }
    box->CenterWindow();
    // The box is gone when ShowModal returns.
    return box->ShowModal() == kit::IDOK;
}

void WarrningMessage::InitWindow() {
    if (kit::CControlUI* label = m_pm.FindControl("label_display")) label->SetText(text_);
}

void WarrningMessage::Notify(kit::TNotifyUI& msg) {
    // Notifications other than clicks are dropped here and never reach the base class.
    if (!msg.IsType(kit::DUI_MSGTYPE_CLICK)) return;
    // OK ends the modal loop with IDOK. Cancel and the close button end it with IDCANCEL, so Show
    // answers false for them.
    if (msg.IsSender("btn_ok"))
        Close(kit::IDOK);
    else if (msg.IsSender("btn_cancel") || msg.IsSender("btn_colse"))
        Close(kit::IDCANCEL);
}

}  // namespace shell
