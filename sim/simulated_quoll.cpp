#include "simulated_quoll.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "default_image.h"
#include "platform/atomic_file.h"
#include "image_checksums.h"

namespace quoll::sim {

namespace {

std::optional<ConfigMemory> read_image(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    ConfigMemory memory{};
    in.read(reinterpret_cast<char*>(memory.data()), kConfigMemorySize);
    // Exactly 2048 bytes: anything shorter or longer is not an image.
    if (in.gcount() != static_cast<std::streamsize>(kConfigMemorySize) || in.peek() != EOF)
        return std::nullopt;
    return memory;
}

// Written beside the target and renamed over it, so a reader sees either the
// old image or the new one, never half of each.
bool write_image(const std::filesystem::path& file, const ConfigMemory& memory) {
    std::string error;
    if (platform::WriteFileAtomically(file.string(), memory, error)) return true;
    std::fprintf(stderr, "vhid-quoll: %s\n", error.c_str());
    return false;
}

hid::DescriptorInfo descriptor(const SimulatedQuollOptions& o, uint16_t feature_length) {
    return {o.vendor_id, o.product_id, feature_length,
            static_cast<uint16_t>(QuollFirmware::kInputReportLength), o.product_name};
}

}  // namespace

ConfigMemory SimulatedQuoll::initial_memory(const SimulatedQuollOptions& options) {
    if (!options.image_file.empty() && std::filesystem::exists(options.image_file)) {
        auto memory = read_image(options.image_file);
        if (!memory)
            throw std::runtime_error("not a 2048-byte image: " + options.image_file.string());
        return *memory;
    }
    ConfigMemory memory;
    if (options.image) {
        memory = *options.image;
    } else {
        auto settings = default_image_settings(options.layout, 1);
        settings.vendor_id = options.vendor_id;
        settings.product_id = options.product_id;
        memory = build_image(settings, options.layout);
    }
    if (!options.image_file.empty() && !write_image(options.image_file, memory))
        throw std::runtime_error("cannot write the image: " + options.image_file.string());
    return memory;
}

SimulatedQuoll::SimulatedQuoll(SimulatedQuollOptions options)
    : options_(std::move(options)),
      firmware_(initial_memory(options_), options_.layout),
      trace_(options_.trace_file),
      pointer_(options_.dir, options_.name + ".0", descriptor(options_, 0),
               handlers(options_.name + ".0", false)),
      config_(options_.dir, options_.name + ".1",
              descriptor(options_, static_cast<uint16_t>(QuollFirmware::kReportLength)),
              handlers(options_.name + ".1", true)),
      absence_(std::make_unique<DeviceAbsence>(
          [this] { unplug(); }, [this] { return plug_collections(); },
          DeviceAbsence::Settings{options_.restart_delay, options_.never_return})) {
    if (options_.identify) firmware_.set_identify_answer(*options_.identify);
    firmware_.set_faults(options_.faults);
    firmware_.set_logging(options_.keep_logs);
    if (!options_.image_file.empty()) firmware_.on_memory_changed([this] { save_image(); });
    firmware_.on_reset([this] { absence_->leave(); });
    firmware_.on_unplug([this] { absence_->leave(); });
}

SimulatedQuoll::~SimulatedQuoll() {
    // Handlers may still reach the absence until the device is unplugged:
    // only its thread ends here, the object goes with the members.
    absence_->stop();
    unplug();
}

VirtualHidDevice::Handlers SimulatedQuoll::handlers(const std::string& collection, bool features) {
    VirtualHidDevice::Handlers h;
    if (features) {
        h.set_feature = [this](std::span<const uint8_t> r) { return firmware_.set_feature(r); };
        h.get_feature = [this](std::span<uint8_t> r) { return firmware_.get_feature(r); };
    }
    if (trace_.enabled()) {
        h.trace = [this, collection](int connection, bool to_device, std::span<const uint8_t> f) {
            trace_.record(collection, connection, to_device, f);
        };
    }
    return h;
}

bool SimulatedQuoll::plug() {
    // A departure under way finishes first, or it would pull the mouse out
    // again right after.
    absence_->settle();
    return plug_collections();
}

bool SimulatedQuoll::plug_collections() {
    // A mouse that was gone answers again once it is back.
    if (!config_.plugged()) firmware_.rejoin();
    // The configuration collection last: once it shows, the whole mouse is there.
    if (pointer_.plug() && config_.plug()) return true;
    pointer_.unplug();
    return false;
}

void SimulatedQuoll::unplug() {
    // The configuration collection last again: a host that sees it go finds
    // the whole mouse gone.
    pointer_.unplug();
    config_.unplug();
}

bool SimulatedQuoll::plugged() const {
    return config_.plugged();
}

void SimulatedQuoll::press_profile_button(int profile) {
    config_.send_input(firmware_.press_profile_button(profile));
}

void SimulatedQuoll::press_dpi_button(int level) {
    config_.send_input(firmware_.press_dpi_button(level));
}

void SimulatedQuoll::save_image() {
    std::lock_guard lock(save_mutex_);
    // A failed save leaves the previous image; the mouse itself goes on.
    if (!write_image(options_.image_file, firmware_.memory()))
        std::fprintf(stderr, "cannot save the image to %s\n", options_.image_file.c_str());
}

}  // namespace quoll::sim
