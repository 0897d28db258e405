#include <algorithm>

#include "commands.h"
#include "config_image_file.h"
#include "platform/atomic_file.h"
#include "image_write_check.h"

namespace quollctl {

int run_save(ToolContext& tool) {
    const CommandLine& line = tool.line();
    std::string error;
    if (line.words.size() != 2) {
        return fail(kExitUsageError, "usage: quollctl save FILE");
    }
    if (!only_options(line, {}, error)) {
        return fail(kExitUsageError, error);
    }
    // Refused before the device is asked for anything.
    if (!platform::FindSaveTarget(line.words[1], error)) {
        return fail(kExitUsageError, error);
    }
    const QuollLibrary* lib = tool.library();
    if (lib == nullptr) {
        return kExitDeviceError;
    }
    DeviceSession session(*lib, tool.vid(), tool.pid());
    if (!session.open(error)) {
        return fail(kExitDeviceError, error);
    }
    ConfigImage image{};
    if (lib->SaveConfiguration(image.data()) != 0) {
        return fail(kExitDeviceError, "cannot read the configuration image from the device");
    }
    // A read whose data reports all failed arrives as zeros: that is no image
    // worth a file, whatever the export said.
    if (std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == 0; })) {
        return fail(kExitDeviceError, "the device returned no configuration data");
    }
    if (const auto bad = first_bad_block(image, false)) {
        // Saved all the same: it is what the device holds, and useful to look at.
        fail(kExitOk,
             std::string("warning: the ") + bad->name + " of the saved image has a wrong checksum");
    }
    if (!platform::WriteFileAtomically(line.words[1], image, error)) {
        return fail(kExitDeviceError, error);
    }
    return kExitOk;
}

int run_load(ToolContext& tool) {
    const CommandLine& line = tool.line();
    std::string error;
    if (line.words.size() != 2) {
        return fail(kExitUsageError, "usage: quollctl load FILE [--force]");
    }
    if (!only_options(line, {"--force"}, error)) {
        return fail(kExitUsageError, error);
    }
    const bool force = line.has("--force");
    // Even --force does not make a file of another size an image: it would
    // be padded or cut, and either way memory would be overwritten with junk.
    const auto image = read_image_file(line.words[1], error);
    if (!image) {
        return fail(kExitUsageError, error);
    }

    const QuollLibrary* lib = tool.library();
    if (lib == nullptr) {
        return kExitDeviceError;
    }
    DeviceSession session(*lib, tool.vid(), tool.pid());
    if (!session.open(error)) {
        return fail(kExitDeviceError, error);
    }
    // The read tells the layout, which decides whether key table 3 is a
    // checksummed block; a damaged stored image is exactly when a load is
    // wanted, so only a transport failure stops here.
    int layout = 0;
    if (session.read(layout) == DeviceSession::ReadResult::Failed) {
        return fail(kExitDeviceError,
                    "cannot read the device " + id_pair(session.vid(), session.pid()));
    }
    if (!force) {
        if (const auto bad = first_bad_block(*image, layout == QUOLL_LAYOUT_CLASSIC)) {
            return fail(kExitUsageError,
                        line.words[1] + ": the checksum of the " + bad->name + " (bytes " +
                            std::to_string(bad->address) + "-" +
                            std::to_string(bad->address + bad->size - 1) +
                            ") does not match; nothing was written (--force writes it anyway)");
        }
        // The restarted device announces the IDs of the new image, while the
        // library looks for the old ones: it would search for a minute and a
        // half and then lose the device.
        const uint16_t vid = image_vendor_id(*image), pid = image_product_id(*image);
        if (vid != session.vid() || pid != session.pid()) {
            return fail(kExitUsageError, line.words[1] + " carries VID:PID " + id_pair(vid, pid) +
                                             " but the device is " +
                                             id_pair(session.vid(), session.pid()) +
                                             "; nothing was written (--force writes it anyway)");
        }
    }

    if (force &&
        (image_vendor_id(*image) != session.vid() || image_product_id(*image) != session.pid())) {
        fail(kExitOk, "warning: the image changes the device's VID:PID to " +
                          id_pair(image_vendor_id(*image), image_product_id(*image)) +
                          "; waiting for the device under its old IDs will fail");
    }
    const int result = lib->WriteConfiguration(image->data(), force ? 1 : 0);
    // The library restarts the device after every write it sends.
    const bool back = session.wait_for_restart();
    const std::string repair = "; the device may now hold part of the new image and part of the "
                               "old one: run 'quollctl load " +
                               line.words[1] + "' again once the device is back";
    if (result != 0) {
        return fail(kExitDeviceError, "the device did not take the configuration image" + repair);
    }
    if (!back) {
        return fail(kExitDeviceError,
                    "the device did not come back after the image was written" + repair);
    }
    // The controller drops a data report now and then without a word: only
    // the image read back shows whether it holds what was sent.
    const quoll::ImageWriteCheck check = quoll::check_written_image(
        [lib](std::span<uint8_t, quoll::kCheckedImageSize> out) {
            return lib->SaveConfiguration(out.data()) == 0;
        },
        *image);
    if (check.outcome == quoll::ImageWriteCheck::Outcome::Unreadable) {
        return fail(kExitDeviceError,
                    "cannot read the image back to check it" + repair);
    }
    if (!check.same()) {
        return fail(kExitDeviceError, "the device holds another image than " + line.words[1] +
                                          " (the first difference is at byte " +
                                          std::to_string(check.first_difference) + ")" + repair);
    }
    if (session.read(layout) == DeviceSession::ReadResult::Failed) {
        return fail(kExitDeviceError, "cannot read the device after the image was written");
    }
    return kExitOk;
}

}  // namespace quollctl
