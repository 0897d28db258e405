/*
 * Implements "show": it accepts only the command word and the --json option. It opens and reads
 * the device, builds a snapshot from the library's caches, and prints it as text or as JSON. If no
 * session opens, it returns the device-error status.
 */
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
    int layout = 0;
    std::optional<DeviceSession> session = tool.open_and_read(layout);
    if (!session) {
        return kExitDeviceError;
    }
    const QuollLibrary* lib = &session->lib();
    const DeviceSnapshot snapshot = take_snapshot(*lib, layout);
    print(tool.json() ? snapshot_json(snapshot) : snapshot_text(snapshot));
    return kExitOk;
}

}  // namespace quollctl
