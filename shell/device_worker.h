#pragma once
// The shell's background work: the start-up read of every family and one
// write request at a time. Each runs on its own thread and ends by posting
// the work-finished message, with its own id, to the main window.

#include <array>

#include "kit/core/ui_types.h"
#include "shell/device_family.h"

namespace shell {

class DevicePage;

struct WorkerRequest {
    kit::WindowHandle window = kit::WindowHandle::None;
    // Sent back with the work-finished message; never 0.
    kit::WPARAM id = 0;
    int parameter = 0;  // the page's write request code; 0 for the start-up read
    // Plenn, Corvix, Quoll, Tarsel, Vimbra, Corvix driver; null = not asked.
    std::array<DevicePage*, kDeviceFamilies.size()> pages{};

    DevicePage* page(DeviceFamily family) const;
    void setPage(DeviceFamily family, DevicePage* page);
};

class DeviceWorker {
  public:
    // Every page present, in family order: connect and read. One family
    // failing does not stop the others.
    static void Read(const WorkerRequest& request);
    // The one page present carries out the request.
    static void Write(const WorkerRequest& request);
};

}  // namespace shell
