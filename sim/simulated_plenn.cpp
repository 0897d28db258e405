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
        auto bytes = platform::ReadSmallFile(file, map::kMemorySize);
        // Exactly 2048 bytes: anything shorter or longer is not an image.
        if (!bytes || bytes->size() != map::kMemorySize)
            throw std::runtime_error("not a 2048-byte image: " + file);
        Memory memory{};
        std::ranges::copy(*bytes, memory.begin());
        return memory;
    }
    const Memory memory = options.image ? *options.image : build_image(plenn_defaults());
    std::string error;
    if (!file.empty() && !platform::WriteFileAtomically(file, memory, error))
        throw std::runtime_error("cannot write the image: " + file + ": " + error);
    return memory;
}

SimulatedPlenn::SimulatedPlenn(SimulatedPlennOptions options)
    : options_(std::move(options)),
      firmware_(initial_memory(options_), quoll::sim::Layout::Classic),
      keys_(options_.dir, options_.name + ".0", descriptor(options_, 0, kKeysInputReportLength),
            {}),
      config_(options_.dir, options_.name + ".1", descriptor(options_, kReportLength, 0),
              config_handlers()) {
    applied_ = firmware_.memory();
    firmware_.set_identify_answer(kIdentifyAnswer);
    firmware_.set_faults(options_.faults);
    firmware_.set_logging(false);
    if (!options_.image_file.empty()) firmware_.on_memory_changed([this] { save_image(); });
    firmware_.on_reset([this] { reload(); });
    unplug_thread_ = std::thread([this] { unplug_loop(); });
}

SimulatedPlenn::~SimulatedPlenn() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        unplug_cv_.notify_all();
    }
    unplug_thread_.join();
    unplug();
}

quoll::sim::VirtualHidDevice::Handlers SimulatedPlenn::config_handlers() {
    quoll::sim::VirtualHidDevice::Handlers h;
    h.set_feature = [this](std::span<const uint8_t> r) {
        return answering() && firmware_.set_feature(r);
    };
    h.get_feature = [this](std::span<uint8_t> r) { return answering() && firmware_.get_feature(r); };
    return h;
}

bool SimulatedPlenn::answering() {
    std::lock_guard lock(mutex_);
    if (leaving_) return false;
    if (++reports_ == options_.unplug_after_reports) {
        // From here on nothing is answered, however soon the unplugging
        // thread gets to run: the host sees the keyboard gone at this report.
        leaving_ = true;
        unplug_pending_ = true;
        unplug_cv_.notify_all();
        return false;
    }
    return true;
}

void SimulatedPlenn::unplug_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        unplug_cv_.wait(lock, [this] { return stopping_ || unplug_pending_; });
        if (stopping_) return;
        lock.unlock();
        unplug();
        lock.lock();
        unplug_pending_ = false;
        unplug_cv_.notify_all();
    }
}

bool SimulatedPlenn::plug() {
    {
        // A fault's unplugging finishes first, or it would pull the keyboard
        // out again right after.
        std::unique_lock lock(mutex_);
        unplug_cv_.wait(lock, [this] { return stopping_ || !unplug_pending_; });
        leaving_ = false;
    }
    // The configuration collection last: once it shows, the whole keyboard is there.
    if (keys_.plug() && config_.plug()) return true;
    keys_.unplug();
    return false;
}

void SimulatedPlenn::unplug() {
    keys_.unplug();
    config_.unplug();
}

bool SimulatedPlenn::plugged() const { return config_.plugged(); }

void SimulatedPlenn::press_profile_key(int profile) {
    const uint8_t value = static_cast<uint8_t>(std::clamp(profile, 0, map::kProfiles - 1));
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
    const Memory memory = firmware_.memory();
    std::lock_guard lock(mutex_);
    applied_ = memory;
    ++reloads_;
}

void SimulatedPlenn::save_image() {
    std::lock_guard lock(save_mutex_);
    std::string error;
    // A failed save leaves the previous image; the keyboard itself goes on.
    if (!platform::WriteFileAtomically(options_.image_file.string(), firmware_.memory(), error))
        std::fprintf(stderr, "cannot save the image to %s: %s\n", options_.image_file.c_str(),
                     error.c_str());
}

}  // namespace plenn::sim
