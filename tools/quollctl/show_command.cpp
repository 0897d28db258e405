#include "commands.h"
#include "device_snapshot.h"
#include "snapshot_report.h"

namespace quollctl {

int run_show(ToolContext& tool) {
    std::string error;
    if (tool.line().words.size() != 1) {
        return fail(kExitUsageError, "show takes no arguments");
    }
    if (!only_options(tool.line(), {"--json"}, error)) {
        return fail(kExitUsageError, error);
    }
    const QuollLibrary* lib = tool.library();
    if (lib == nullptr) {
        return kExitDeviceError;
    }
    DeviceSession session(*lib, tool.vid(), tool.pid());
    int layout = 0;
    if (!session.open_and_read(layout, error)) {
        return fail(kExitDeviceError, error);
    }
    const DeviceSnapshot snapshot = take_snapshot(*lib, layout);
    print(tool.json() ? snapshot_json(snapshot) : snapshot_text(snapshot));
    return kExitOk;
}

}  // namespace quollctl
