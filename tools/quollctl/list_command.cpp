/*
 * Lists the HID interfaces whose vendor and product ids match the tool's. It scans the virtual bus
 * when its directory is set, or else /sys/class/hidraw with nodes under /dev. The first
 * configuration interface that opened without error is taken as the one the library uses, and only
 * that one gets a layout, which needs a device session of its own. The matching list is then
 * printed either as a JSON array or as one text line per interface, with permission failures
 * gathered into one message first.
 */
#include <cerrno>
#include <cstring>

#include "commands.h"
#include "hidraw_scan.h"
#include "json_writer.h"
#include "permission_probe.h"
#include "snapshot_report.h"
#include "virtual_bus_scan.h"

namespace quollctl {

namespace {

// The layout can only be learnt by talking to the controller, so the library
// opens the interface it would use anyway (the first configuration one).
// -1 when it cannot be found out.
int layout_of_device(ToolContext& tool) {
    // No loaded library means no session can be opened, so the layout stays unknown.
    const QuollLibrary* lib = tool.library();
    if (lib == nullptr) {
        return -1;
    }
    DeviceSession session(*lib, tool.vid(), tool.pid());
    std::string error;
    int layout = 0;
    // Only a Failed read counts as unknown; any other result keeps the layout the read stored.
    if (!session.open(error) || session.read(layout) == DeviceSession::ReadResult::Failed) {
        return -1;
    }
    return layout;
}

}  // namespace

int run_list(ToolContext& tool) {
    std::string error;
    // words[0] is the command word itself, so any further word is refused.
    if (tool.line().words.size() != 1) {
        return fail(kExitUsageError, "list takes no arguments");
    }
    if (!only_options(tool.line(), {"--json"}, error)) {
        return fail(kExitUsageError, error);
    }

    const std::string dir = virtual_bus_directory();
    // An empty directory name means no virtual bus, so the real hidraw tree is scanned, each node
    // opened read-write to record whether it can be opened.
    const auto all = dir.empty() ? scan_hidraw("/sys/class/hidraw", "/dev", open_node_read_write)
                                 : scan_virtual_bus(dir);
    std::vector<HidInterfaceInfo> found;
    for (const HidInterfaceInfo& info : all) {
        if (info.vid == tool.vid() && info.pid == tool.pid()) {
            found.push_back(info);
        }
    }

    // Only the first configuration interface is the one the library opens.
    const HidInterfaceInfo* used = nullptr;
    for (const HidInterfaceInfo& info : found) {
        if (info.is_configuration_interface() && info.open_errno == 0) {
            // used points into found, which is not changed afterwards, so the address comparisons
            // below stay valid.
            used = &info;
            break;
        }
    }
    // layout_of_device opens its own session by vid and pid, not by this path; -1 also when no
    // interface qualified.
    const int layout = used ? layout_of_device(tool) : -1;

    if (tool.json()) {
        JsonWriter j;
        j.begin_array();
        for (const HidInterfaceInfo& info : found) {
            j.begin_object().key("path").value(info.path);
            j.key("vid")
                .value(static_cast<int>(info.vid))
                .key("pid")
                .value(static_cast<int>(info.pid));
            j.key("name").value(info.name);
            j.key("feature_report_length").value(info.feature_report_length);
            j.key("input_report_length").value(info.input_report_length);
            j.key("configuration").value(info.is_configuration_interface());
            j.key("accessible").value(info.open_errno == 0);
            // The layout key appears only on the interface taken as used, and only when the layout
            // was read.
            if (&info == used && layout >= 0) {
                j.key("layout").value(layout_name(layout));
            }
            j.end_object();
        }
        j.end_array();
        print(j.text() + "\n");
        return kExitOk;
    }

    // JSON output has already returned, so only the text form reports an empty match in words.
    if (found.empty()) {
        print("No Quoll interfaces with VID:PID " + id_pair(tool.vid(), tool.pid()) + "\n");
        return kExitOk;
    }
    std::vector<std::string> denied;
    for (const HidInterfaceInfo& info : found) {
        // Only EACCES and EPERM count as permission problems; other open errors show on the
        // interface's own line through strerror.
        if (info.open_errno == EACCES || info.open_errno == EPERM) {
            denied.push_back(info.path);
        }
    }
    if (!denied.empty()) {
        // The returned code is dropped, so the listing still follows and the command exits with
        // kExitOk.
        fail(kExitOk, permission_message(denied));
    }
    for (const HidInterfaceInfo& info : found) {
        std::string text = info.path + "  " + id_pair(info.vid, info.pid) + "  ";
        text += info.is_configuration_interface() ? "configuration" : "other collection";
        if (&info == used) {
            text +=
                layout >= 0 ? std::string("  layout ") + layout_name(layout) : "  layout unknown";
        }
        if (info.open_errno != 0) {
            text += std::string("  cannot open: ") + std::strerror(info.open_errno);
        }
        if (!info.name.empty()) {
            text += "  \"" + info.name + "\"";
        }
        print(text + "\n");
    }
    return kExitOk;
}

}  // namespace quollctl
