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

std::string hex(std::span<const uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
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
      pointer_(options_.dir, options_.name + ".0", descriptor(options_, 0),
               handlers(options_.name + ".0", false)),
      config_(options_.dir, options_.name + ".1",
              descriptor(options_, static_cast<uint16_t>(QuollFirmware::kReportLength)),
              handlers(options_.name + ".1", true)) {
    if (!options_.trace_file.empty()) {
        trace_.open(options_.trace_file, std::ios::app);
        if (!trace_)
            throw std::runtime_error("cannot open the trace: " + options_.trace_file.string());
    }
    if (options_.identify) firmware_.set_identify_answer(*options_.identify);
    firmware_.set_faults(options_.faults);
    firmware_.set_logging(options_.keep_logs);
    if (!options_.image_file.empty()) firmware_.on_memory_changed([this] { save_image(); });
    firmware_.on_reset([this] {
        std::lock_guard lock(restart_mutex_);
        restart_pending_ = true;
        restart_cv_.notify_all();
    });
    restart_thread_ = std::thread([this] { restart_loop(); });
}

SimulatedQuoll::~SimulatedQuoll() {
    {
        std::lock_guard lock(restart_mutex_);
        stopping_ = true;
        restart_cv_.notify_all();
    }
    restart_thread_.join();
    unplug();
}

VirtualHidDevice::Handlers SimulatedQuoll::handlers(const std::string& collection, bool features) {
    VirtualHidDevice::Handlers h;
    if (features) {
        h.set_feature = [this](std::span<const uint8_t> r) { return firmware_.set_feature(r); };
        h.get_feature = [this](std::span<uint8_t> r) { return firmware_.get_feature(r); };
    }
    if (!options_.trace_file.empty()) {
        h.trace = [this, collection](int connection, bool to_device, std::span<const uint8_t> f) {
            trace(collection, connection, to_device, f);
        };
    }
    return h;
}

bool SimulatedQuoll::plug() {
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

void SimulatedQuoll::trace(const std::string& collection, int connection, bool to_device,
                           std::span<const uint8_t> frame) {
    std::lock_guard lock(trace_mutex_);
    trace_ << collection << ' ' << connection << (to_device ? " host>dev " : " dev>host ")
           << hex(frame) << std::endl;
}

void SimulatedQuoll::restart_loop() {
    std::unique_lock lock(restart_mutex_);
    for (;;) {
        restart_cv_.wait(lock, [this] { return stopping_ || restart_pending_; });
        if (stopping_) return;
        restart_pending_ = false;
        lock.unlock();
        unplug();
        lock.lock();
        if (options_.never_return) continue;
        if (restart_cv_.wait_for(lock, options_.restart_delay, [this] { return stopping_; }))
            return;
        lock.unlock();
        if (!plug()) std::fprintf(stderr, "cannot plug the mouse in again after a reset\n");
        lock.lock();
    }
}

}  // namespace quoll::sim
