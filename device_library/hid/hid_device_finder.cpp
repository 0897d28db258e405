/*
 * Walks the backend's interface list in order and opens the first interface that has the given
 * IDs, 8-byte feature reports and the check's approval. It then opens the same path a second time
 * for input reports.
 */
#include "hid_device_finder.h"

namespace quoll::hid {

std::optional<OpenedInterface> open_matching_interface(HidBackend& backend, int vid, int pid,
                                                       const InterfaceCheck& check) {
    // Only the low 16 bits are compared, so vid 0x1046D looks for 0x046D.
    const auto want_vid = static_cast<uint16_t>(vid & 0xFFFF);
    const auto want_pid = static_cast<uint16_t>(pid & 0xFFFF);
    const std::vector<std::string> paths = backend.enumerate();

    // At most 128 list positions are looked at, gaps included.
    const size_t limit = std::min(paths.size(), static_cast<size_t>(kMaxInterfaces));
    for (size_t index = 0; index < limit; ++index) {
        const std::string& path = paths[index];
        if (path.empty()) continue;  // a gap in the list does not end the search

        std::shared_ptr<HidDevice> device = backend.open(path);
        if (!device) continue;
        const std::optional<InterfaceCaps> caps = device->caps();
        if (!caps) continue;
        if (caps->feature_report_length != kConfigFeatureReportLength ||
            caps->vendor_id != want_vid || caps->product_id != want_pid)
            continue;
        // The check runs on the opened handle; a rejection drops it and the search goes on.
        if (check && !check(device)) continue;

        std::shared_ptr<HidDevice> command = std::move(device);

        OpenedInterface opened;
        opened.command = std::move(command);
        // Without the second handle only notifications are lost.
        opened.notification = backend.open(path);
        opened.input_report_length = caps->input_report_length;
        return opened;
    }
    return std::nullopt;
}

}  // namespace quoll::hid
