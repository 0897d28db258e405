#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device_absence.h"
#include "frame_trace.h"
#include "plenn_default_image.h"
#include "quoll_firmware.h"
#include "halvaneit_families.h"
#include "virtual_hid_device.h"

namespace plenn::sim {

struct SimulatedPlennOptions {
    std::filesystem::path dir;
    std::string name = "plenn";  // sockets <name>.0.sock (keys), <name>.1.sock (configuration)
    uint16_t vendor_id = halvaneit::family::Plenn.vendorId;
    uint16_t product_id = halvaneit::family::Plenn.productId;
    std::string product_name = "Plenn Keyboard";
    // Memory at start when no image file is given or it does not exist yet;
    // default: the factory settings.
    std::optional<Memory> image;
    // Loaded at start, created when missing, saved after every change.
    std::filesystem::path image_file;
    quoll::sim::FaultPlan faults;
    // Time off the bus after the fault plan's unplug; never_return leaves it
    // out until plug().
    std::chrono::milliseconds restart_delay{300};
    bool never_return = false;
    std::filesystem::path trace_file;  // every frame, both ways, in hex
};

// One Plenn keyboard on the virtual HID bus: a typing collection (input
// reports only) and a configuration collection with the controller's 8-byte
// feature reports. The controller model is the mouse's; the keyboard answers
// identify as a keyboard and takes the reset code as "reload": it applies its
// memory again and stays on the bus.
class SimulatedPlenn {
  public:
    // The identify answer: firmware version, controller signature, keyboard mark.
    static constexpr std::array<uint8_t, 3> kIdentifyAnswer{0x50, 0x3A, map::kKeyboardMark};

    // Throws std::runtime_error when the image file cannot be read or made.
    explicit SimulatedPlenn(SimulatedPlennOptions options);
    ~SimulatedPlenn();
    SimulatedPlenn(const SimulatedPlenn&) = delete;
    SimulatedPlenn& operator=(const SimulatedPlenn&) = delete;

    bool plug();
    void unplug();
    bool plugged() const;

    // The keyboard's own profile key.
    void press_profile_key(int profile);

    Memory memory() const;
    // What the keyboard last applied: its memory at start or at the last reload.
    Memory applied_memory() const;
    int reload_count() const;
    quoll::sim::QuollFirmware& firmware() { return firmware_; }

  private:
    static Memory initial_memory(const SimulatedPlennOptions& options);
    void save_image();
    void reload();
    quoll::sim::VirtualHidDevice::Handlers handlers(const std::string& collection, bool features);
    bool plug_collections();

    const SimulatedPlennOptions options_;
    quoll::sim::QuollFirmware firmware_;
    quoll::sim::FrameTrace trace_;
    quoll::sim::VirtualHidDevice keys_;
    quoll::sim::VirtualHidDevice config_;

    mutable std::mutex mutex_;
    Memory applied_{};
    int reloads_ = 0;
    std::mutex save_mutex_;
    // Stopped first: it plugs the collections above back in.
    std::unique_ptr<quoll::sim::DeviceAbsence> absence_;
};

}  // namespace plenn::sim
