/*
 * Runs one Corvix mouse on the virtual HID bus. The firmware model answers feature reports on the
 * configuration collection, while the pointer collection refuses them. Memory at start comes from
 * the image file, then the given image, then the family defaults, in that order. With an image
 * file, every memory change is written back through an atomic write. A DeviceAbsence object
 * unplugs both collections when the fault plan takes the device off the bus, and plugs them back
 * in later.
 */
#include "simulated_corvix.h"

#include <stdexcept>

#include "corvix_default_image.h"
#include "platform/atomic_file.h"

namespace quoll::sim {

namespace {

// The feature length is 0 for the pointer collection and kReportLength for the configuration
// collection; the input length is the same for both.
hid::DescriptorInfo descriptor(const SimulatedCorvixOptions& o, uint16_t feature_length) {
    return {o.vendor_id, o.product_id, feature_length,
            static_cast<uint16_t>(CorvixFirmware::kInputReportLength), o.product_name};
}

}  // namespace

std::vector<uint8_t> SimulatedCorvix::initial_memory(const SimulatedCorvixOptions& options) {
    // The layout pointer is dereferenced, so it must be set.
    const size_t size = options.layout->memory_size;
    if (!options.image_file.empty() && std::filesystem::exists(options.image_file)) {
        bool too_large = false;
        auto memory = platform::ReadSmallFile(options.image_file.string(), size, &too_large);
        // A read failure, or a file of any length other than the layout's memory size, throws
        // instead of starting with part of an image.
        if (!memory || memory->size() != size)
            throw std::runtime_error("not a " + std::to_string(size) +
                                     "-byte image: " + options.image_file.string());
        return *memory;
    }
    // An existing image file wins; the given image is used only when there is none.
    if (options.image) return *options.image;
    // Default configuration 1, with the device's own IDs written into it.
    CorvixDefaults defaults = corvix_defaults(*options.layout, 1);
    defaults.vendor_id = options.vendor_id;
    defaults.product_id = options.product_id;
    return build_corvix_image(*options.layout, defaults);
}

// firmware_ is built from options_, which is already moved in, because members are constructed in
// declaration order.
SimulatedCorvix::SimulatedCorvix(SimulatedCorvixOptions options)
    : options_(std::move(options)),
      firmware_(*options_.layout, initial_memory(options_)),
      trace_(options_.trace_file),
      pointer_(options_.dir, options_.name + ".0", descriptor(options_, 0),
               handlers(options_.name + ".0", false)),
      config_(options_.dir, options_.name + ".1",
              descriptor(options_, static_cast<uint16_t>(CorvixFirmware::kReportLength)),
              handlers(options_.name + ".1", true)),
      absence_(std::make_unique<DeviceAbsence>(
          [this] { unplug(); }, [this] { return plug_collections(); },
          DeviceAbsence::Settings{options_.restart_delay, options_.never_return})) {
    firmware_.set_faults(options_.faults);
    firmware_.on_unplug([this] { absence_->leave(); });
    // initial_memory does not write the file, so a missing image is saved here. The check that
    // follows turns a silent save failure into a constructor error.
    if (!options_.image_file.empty()) {
        if (!std::filesystem::exists(options_.image_file)) save_image();
        if (!std::filesystem::exists(options_.image_file))
            throw std::runtime_error("cannot write " + options_.image_file.string());
        // The change handler is registered only after the first save, so every later memory change
        // rewrites the file.
        firmware_.on_memory_changed([this] { save_image(); });
    }
}

SimulatedCorvix::~SimulatedCorvix() {
    // Handlers may still reach the absence until the device is unplugged:
    // only its thread ends here, the object goes with the members.
    absence_->stop();
    unplug();
    // Drops the firmware's callback into this object once both collections are gone.
    firmware_.on_memory_changed(nullptr);
}

// The pointer collection refuses every feature report. The trace hook is installed only when
// tracing is on, and tags each frame with the collection's name.
VirtualHidDevice::Handlers SimulatedCorvix::handlers(const std::string& collection,
                                                     bool features) {
    VirtualHidDevice::Handlers h;
    if (features) {
        h.set_feature = [this](std::span<const uint8_t> r) { return firmware_.set_feature(r); };
        h.get_feature = [this](std::span<uint8_t> r) { return firmware_.get_feature(r); };
    } else {
        h.set_feature = [](std::span<const uint8_t>) { return false; };
        h.get_feature = [](std::span<uint8_t>) { return false; };
    }
    if (trace_.enabled()) {
        h.trace = [this, collection](int connection, bool to_device, std::span<const uint8_t> f) {
            trace_.record(collection, connection, to_device, f);
        };
    }
    return h;
}

// save_mutex_ keeps two change notifications from writing the file at the same time.
void SimulatedCorvix::save_image() {
    std::lock_guard lock(save_mutex_);
    std::string error;
    platform::WriteFileAtomically(options_.image_file.string(), firmware_.memory(), error);
}

bool SimulatedCorvix::plug() {
    // A departure under way finishes first, or it would pull the mouse out
    // again right after.
    absence_->settle();
    return plug_collections();
}

bool SimulatedCorvix::plug_collections() {
    // A configuration collection that is not plugged means the device is coming back, so the
    // firmware answers again.
    if (!config_.plugged()) firmware_.rejoin();
    // The pointer collection first, as a real mouse enumerates.
    return pointer_.plug() && config_.plug();
}

void SimulatedCorvix::unplug() {
    // The configuration collection goes first, the pointer collection after it.
    config_.unplug();
    pointer_.unplug();
}

// Only the configuration collection counts.
bool SimulatedCorvix::plugged() const { return config_.plugged(); }

void SimulatedCorvix::send_input(const std::vector<uint8_t>& report) {
    // An empty report from the firmware is not sent.
    if (!report.empty()) config_.send_input(report);
}

void SimulatedCorvix::press_profile_button(int profile) {
    send_input(firmware_.press_profile_button(profile));
}

void SimulatedCorvix::press_dpi_button(int level) {
    send_input(firmware_.press_dpi_button(level));
}

}  // namespace quoll::sim
