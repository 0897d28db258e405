/*
 * Creates the self-deleting progress box over the main window and relabels it when it is for a
 * write. It closes when the work-finished message arrives.
 */
#include "shell/read_progress.h"

#include <cstdio>

#include "shell/shell_messages.h"

namespace shell {

kit::WindowHandle ReadProgress::Open(kit::WindowHandle owner, bool writing) {
    auto* box = new ReadProgress;
    box->writing_ = writing;
    const kit::WindowHandle handle =
        box->Create(owner, "ReadProgress", kit::WS_POPUP | kit::WS_VISIBLE,
                    kit::WS_EX_TOPMOST | kit::WS_EX_TOOLWINDOW, 0, 0, kWidth, kHeight);
    // The object never became a window, so it is freed here and the caller receives None.
    if (handle == kit::WindowHandle::None) {
        // The work goes on without a box; say why there is none.
        if (!box->GetLayoutError().empty())
            std::fprintf(stderr, "vortelin: no progress box: %s\n", box->GetLayoutError().c_str());
        delete box;
        return handle;
    }
    box->CenterWindow();
    return handle;
}

void ReadProgress::InitWindow() {
    // A read keeps the layout's own title and text; only a write replaces them.
    if (!writing_) return;
    if (kit::CControlUI* title = m_pm.FindControl("progress_title")) title->SetText("*615");
    if (kit::CControlUI* text = m_pm.FindControl("progress_text")) text->SetText("*616");
}

kit::LRESULT ReadProgress::HandleCustomMessage(kit::UINT uMsg, kit::WPARAM, kit::LPARAM,
                                               bool& bHandled) {
    // Any work-finished message closes the box. Other messages are left unhandled for the base
    // class.
    if (uMsg == kMsgWorkFinished) {
        Close(kit::IDOK);
        bHandled = true;
    }
    return 0;
}

}  // namespace shell
