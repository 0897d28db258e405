#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "corvix_firmware.h"
#include "device_absence.h"
#include "frame_trace.h"
#include "virtual_hid_device.h"

#include "halvaneit_families.h"

namespace quoll::sim {

struct SimulatedCorvixOptions {
    std::filesystem::path dir;
    const corvix::FamilyLayout* layout = &corvix::kCorvixLayout;
    std::string name = "corvix";  // sockets <name>.0.sock (pointer), <name>.1.sock (configuration)
    uint16_t vendor_id = halvaneit::family::Corvix.vendorId;
    uint16_t product_id = halvaneit::family::Corvix.productId;
    std::string product_name = "Corvix Gaming Mouse";
    // Memory at start when no image file is given or it does not exist yet;
    // default: the family's default configuration 1.
    std::optional<std::vector<uint8_t>> image;
    // Loaded at start, created when missing, saved after every change.
    std::filesystem::path image_file;
    FaultPlan faults;
    // Time off the bus after the fault plan's unplug; never_return leaves it
    // out until plug().
    std::chrono::milliseconds restart_delay{300};
    bool never_return = false;
    std::filesystem::path trace_file;  // every frame, both ways, in hex
};

// One Corvix mouse (either family) on the virtual HID bus: the firmware model
// behind a pointer collection and a configuration collection.
class SimulatedCorvix {
  public:
    // Throws std::runtime_error when the image file cannot be read or made.
    explicit SimulatedCorvix(SimulatedCorvixOptions options);
    ~SimulatedCorvix();
    SimulatedCorvix(const SimulatedCorvix&) = delete;
    SimulatedCorvix& operator=(const SimulatedCorvix&) = delete;

    bool plug();
    void unplug();
    bool plugged() const;

    // The mouse's own buttons: key mode 0-1, DPI level counted from 0.
    void press_profile_button(int profile);
    void press_dpi_button(int level);

    CorvixFirmware& firmware() { return firmware_; }
    std::filesystem::path config_socket() const { return config_.socket_path(); }

  private:
    static std::vector<uint8_t> initial_memory(const SimulatedCorvixOptions& options);
    void save_image();
    void send_input(const std::vector<uint8_t>& report);
    VirtualHidDevice::Handlers handlers(const std::string& collection, bool features);
    bool plug_collections();

    const SimulatedCorvixOptions options_;
    CorvixFirmware firmware_;
    std::mutex save_mutex_;
    FrameTrace trace_;
    VirtualHidDevice pointer_;
    VirtualHidDevice config_;
    // Stopped first: it plugs the collections above back in.
    std::unique_ptr<DeviceAbsence> absence_;
};

}  // namespace quoll::sim
