#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device_absence.h"
#include "frame_trace.h"
#include "quoll_device_ids.h"
#include "quoll_firmware.h"
#include "virtual_hid_device.h"

namespace quoll::sim {

struct SimulatedQuollOptions {
    std::filesystem::path dir;
    std::string name = "quoll";  // sockets <name>.0.sock (pointer), <name>.1.sock (configuration)
    uint16_t vendor_id = kDefaultVendorId;
    uint16_t product_id = kDefaultProductId;
    std::string product_name = kDefaultProductName;
    Layout layout = Layout::Classic;
    std::optional<std::array<uint8_t, 3>> identify;  // default: the layout's answer
    // Memory at start when no image file is given or it does not exist yet;
    // default: the generated default image carrying the VID and PID above.
    std::optional<ConfigMemory> image;
    // Loaded at start, created when missing, saved after every change.
    std::filesystem::path image_file;
    // Time off the bus after a reset or the fault plan's unplug.
    std::chrono::milliseconds restart_delay{300};
    FaultPlan faults;
    bool never_return = false;  // a reset or an unplug fault leaves it out until plug()
    std::filesystem::path trace_file;
    bool keep_logs = true;  // the firmware's report and register-write logs
};

// One Quoll mouse on the virtual HID bus: the firmware model behind a pointer
// collection (no feature reports) and a configuration collection. A reset
// command (or the fault plan's unplug) unplugs both, waits the restart delay
// and plugs them in again.
class SimulatedQuoll {
  public:
    // Throws std::runtime_error when the image file cannot be read or made.
    explicit SimulatedQuoll(SimulatedQuollOptions options);
    ~SimulatedQuoll();
    SimulatedQuoll(const SimulatedQuoll&) = delete;
    SimulatedQuoll& operator=(const SimulatedQuoll&) = delete;

    bool plug();
    void unplug();
    bool plugged() const;

    // The mouse's own buttons: state change plus an input report to listeners.
    void press_profile_button(int profile);
    void press_dpi_button(int level);

    QuollFirmware& firmware() { return firmware_; }
    std::filesystem::path pointer_socket() const { return pointer_.socket_path(); }
    std::filesystem::path config_socket() const { return config_.socket_path(); }

  private:
    static ConfigMemory initial_memory(const SimulatedQuollOptions& options);
    void save_image();
    VirtualHidDevice::Handlers handlers(const std::string& collection, bool features);
    bool plug_collections();

    const SimulatedQuollOptions options_;
    QuollFirmware firmware_;

    std::mutex save_mutex_;
    FrameTrace trace_;

    VirtualHidDevice pointer_;
    VirtualHidDevice config_;
    // Stopped first: it plugs the collections above back in.
    std::unique_ptr<DeviceAbsence> absence_;
};

}  // namespace quoll::sim
