#include "shell/device_change_handler.h"

#include "kit/core/window_wnd.h"
#include "shell/device_page.h"
#include "shell/shell_messages.h"

namespace shell {

void DeviceChangeHandler::OnArrival(std::span<DevicePage* const> pages, kit::WindowHandle window) {
    // A Quoll restarting after a write comes back by itself; reading it now
    // would race the write that restarted it.
    for (DevicePage* page : pages)
        if (page && page->family() == DeviceFamily::Quoll && page->IsResetPending()) return;
    for (DevicePage* page : pages) {
        if (!page || page->IsConnected()) continue;
        page->PrepareRead();
        page->ConnectAndRead();
    }
    kit::PostMessage(window, kMsgWorkFinished);
}

void DeviceChangeHandler::OnRemoval(std::span<DevicePage* const> pages, kit::WindowHandle window) {
    for (DevicePage* page : pages) {
        if (!page || !page->IsConnected()) continue;
        if (page->Open() != 0) {
            page->MarkDisconnected();
            kit::PostMessage(window, connectErrorMessage(page->family()));
        }
    }
    kit::PostMessage(window, kMsgWorkFinished);
}

}  // namespace shell
