/*
 * Runs a Plenn keyboard on the virtual HID bus, on the Quoll firmware model with the Classic
 * layout. A typing collection carries 8-byte input reports and has no feature handlers; a
 * configuration collection passes feature reports to the firmware. Memory at start comes from the
 * image file, then the given image, then the factory defaults, and is written to the file when the
 * file is missing. A reset command reloads instead of leaving the bus: applied_ takes a copy of
 * memory and the reload count rises. The fault plan's unplug goes through DeviceAbsence, which
 * plugs back in through plug_collections.
 */
#include "simulated_plenn.h"

#include <cstdio>
#include <stdexcept>

#include "platform/atomic_file.h"

namespace plenn::sim {

namespace {

constexpr uint16_t kReportLength = 8;
// The typing collection's boot-keyboard input report.
constexpr uint16_t kKeysInputReportLength = 8;

quoll::hid::DescriptorInfo descriptor(const SimulatedPlennOptions& o, uint16_t feature_length,
                                      uint16_t input_length) {
    return {o.vendor_id, o.product_id, feature_length, input_length, o.product_name};
}

}  // namespace

Memory SimulatedPlenn::initial_memory(const SimulatedPlennOptions& options) {
    const std::string file = options.image_file.string();
    if (!file.empty() && std::filesystem::exists(options.image_file)) {
        // The read is capped at map::kMemorySize.
        auto bytes = platform::ReadSmallFile(file, map::kMemorySize);
        // Exactly 2048 bytes: anything shorter or longer is not an image.
        if (!bytes || bytes->size() != map::kMemorySize)
            throw std::runtime_error("not a 2048-byte image: " + file);
        Memory memory{};
        std::ranges::copy(*bytes, memory.begin());
        return memory;
    }
    // The image is written to the file before it is used; a failed write throws with the error
    // text.
    const Memory memory = options.image ? *options.image : build_image(plenn_defaults());
    std::string error;
    if (!file.empty() && !platform::WriteFileAtomically(file, memory, error))
        throw std::runtime_error("cannot write the image: " + file + ": " + error);
    return memory;
}

SimulatedPlenn::SimulatedPlenn(SimulatedPlennOptions options)
    : options_(std::move(options)),
      firmware_(initial_memory(options_), quoll::sim::Layout::Classic),
      trace_(options_.trace_file),
      keys_(options_.dir, options_.name + ".0", descriptor(options_, 0, kKeysInputReportLength),
            handlers(options_.name + ".0", false)),
      config_(options_.dir, options_.name + ".1", descriptor(options_, kReportLength, 0),
              handlers(options_.name + ".1", true)),
      absence_(std::make_unique<quoll::sim::DeviceAbsence>(
          [this] { unplug(); }, [this] { return plug_collections(); },
          quoll::sim::DeviceAbsence::Settings{options_.restart_delay, options_.never_return})) {
    // The applied memory starts as the memory at start, and reload_count stays 0 until the first
    // reset.
    applied_ = firmware_.memory();
    firmware_.set_identify_answer(kIdentifyAnswer);
    firmware_.set_faults(options_.faults);
    firmware_.set_logging(false);
    if (!options_.image_file.empty()) firmware_.on_memory_changed([this] { save_image(); });
    // A reset calls reload, where the mouse would leave the bus; the keyboard stays plugged.
    firmware_.on_reset([this] { reload(); });
    // Only the fault plan takes the keyboard off the bus.
    firmware_.on_unplug([this] { absence_->leave(); });
}

SimulatedPlenn::~SimulatedPlenn() {
    // Handlers may still reach the absence until the device is unplugged:
    // only its thread ends here, the object goes with the members.
    absence_->stop();
    unplug();
}

quoll::sim::VirtualHidDevice::Handlers SimulatedPlenn::handlers(const std::string& collection,
                                                                bool features) {
    quoll::sim::VirtualHidDevice::Handlers h;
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

bool SimulatedPlenn::plug() {
    // A departure under way finishes first, or it would pull the keyboard
    // out again right after.
    absence_->settle();
    return plug_collections();
}

bool SimulatedPlenn::plug_collections() {
    if (!config_.plugged()) firmware_.rejoin();
    // The configuration collection last: once it shows, the whole keyboard is there.
    if (keys_.plug() && config_.plug()) return true;
    // If either plug fails, the typing collection is pulled again, so the keyboard is never left
    // half present.
    keys_.unplug();
    return false;
}

void SimulatedPlenn::unplug() {
    // The typing collection goes first; the configuration collection goes last, which is what
    // plugged() reports.
    keys_.unplug();
    config_.unplug();
}

bool SimulatedPlenn::plugged() const { return config_.plugged(); }

void SimulatedPlenn::press_profile_key(int profile) {
    // A value below 0 stores 0, and one past the last profile stores kProfiles - 1.
    const uint8_t value = static_cast<uint8_t>(std::clamp(profile, 0, map::kProfiles - 1));
    // Going through store makes the firmware report the change like a host's write, so the image
    // file is saved too.
    firmware_.store(map::kProfileIndex, std::span(&value, 1));
}

Memory SimulatedPlenn::memory() const { return firmware_.memory(); }

Memory SimulatedPlenn::applied_memory() const {
    std::lock_guard lock(mutex_);
    return applied_;
}

int SimulatedPlenn::reload_count() const {
    std::lock_guard lock(mutex_);
    return reloads_;
}

void SimulatedPlenn::reload() {
    // The memory is copied before mutex_ is taken, so the firmware's lock and this one are never
    // held together.
    const Memory memory = firmware_.memory();
    std::lock_guard lock(mutex_);
    applied_ = memory;
    ++reloads_;
}

void SimulatedPlenn::save_image() {
    // save_mutex_ keeps concurrent change notifications from writing the file at once.
    std::lock_guard lock(save_mutex_);
    std::string error;
    // A failed save leaves the previous image; the keyboard itself goes on.
    if (!platform::WriteFileAtomically(options_.image_file.string(), firmware_.memory(), error))
        std::fprintf(stderr, "cannot save the image to %s: %s\n", options_.image_file.c_str(),
                     error.c_str());
}

}  // namespace plenn::sim
