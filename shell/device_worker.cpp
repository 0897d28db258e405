/*
 * Carries out a worker request: a read connects every page the request names, in family order, and
 * a write sends the request code to each named page. Either ends by posting the request's id back
 * to its window.
 */
#include "shell/device_worker.h"

#include "kit/core/window_wnd.h"
#include "shell/device_page.h"
#include "shell/pointer_state.h"
#include "shell/shell_messages.h"

namespace shell {

DevicePage* WorkerRequest::page(DeviceFamily family) const {
    // A family with a negative slot has no entry in the request and yields null.
    const int slot = messageSlot(family);
    return slot < 0 ? nullptr : pages[static_cast<std::size_t>(slot)];
}

void WorkerRequest::setPage(DeviceFamily family, DevicePage* page) {
    const int slot = messageSlot(family);
    if (slot >= 0) pages[static_cast<std::size_t>(slot)] = page;
}

void DeviceWorker::Read(const WorkerRequest& request) {
    // The pointer settings first: every page shows them.
    PointerState::Instance().ReadFromDesktop();
    for (DeviceFamily family : kDeviceFamilies)
        if (DevicePage* page = request.page(family)) page->ConnectAndRead();
    // The id lets the window tell this work's end apart from any other.
    kit::PostMessage(request.window, kMsgWorkFinished, request.id);
}

void DeviceWorker::Write(const WorkerRequest& request) {
    for (DeviceFamily family : kDeviceFamilies)
        if (DevicePage* page = request.page(family)) page->Write(request.parameter);
    kit::PostMessage(request.window, kMsgWorkFinished, request.id);
}

}  // namespace shell
