#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "plenn_default_image.h"
#include "quoll_firmware.h"
#include "shell/family_device_ids.h"
#include "virtual_hid_device.h"

namespace plenn::sim {

struct SimulatedPlennOptions {
    std::filesystem::path dir;
    std::string name = "plenn";  // sockets <name>.0.sock (keys), <name>.1.sock (configuration)
    uint16_t vendor_id = shell::FamilyDeviceIds::kCommonVendorId;
    uint16_t product_id = shell::FamilyDeviceIds::kPlennProductId;
    std::string product_name = "Plenn Keyboard";
    // Memory at start when no image file is given or it does not exist yet;
    // default: the factory settings.
    std::optional<Memory> image;
    // Loaded at start, created when missing, saved after every change.
    std::filesystem::path image_file;
    quoll::sim::FaultPlan faults;
    // Unplugs the keyboard at this feature report (0 = never), which is no
    // longer answered; it stays out until plug().
    int unplug_after_reports = 0;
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
    quoll::sim::VirtualHidDevice::Handlers config_handlers();
    // Counts reports for the unplug fault; false once it has struck.
    bool answering();
    void unplug_loop();

    const SimulatedPlennOptions options_;
    quoll::sim::QuollFirmware firmware_;
    quoll::sim::VirtualHidDevice keys_;
    quoll::sim::VirtualHidDevice config_;

    mutable std::mutex mutex_;
    std::condition_variable unplug_cv_;
    Memory applied_{};
    int reloads_ = 0;
    int reports_ = 0;
    bool unplug_pending_ = false;
    bool leaving_ = false;
    bool stopping_ = false;
    std::mutex save_mutex_;
    std::thread unplug_thread_;  // a handler must not unplug the device it runs in
};

}  // namespace plenn::sim
