#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "context/callback_registry.h"
#include "context/controller_family.h"
#include "context/library_global.h"
#include "context/notification_thread.h"
#include "hid/hid_device_finder.h"
#include "hid/hid_device.h"
#include "image/config_image.h"
#include "image/macro_area.h"
#include "protocol/command_protocol.h"
#include "protocol/sleeper.h"
#include "transaction/device_transaction.h"

namespace quoll {

using BackendFactory = std::function<std::unique_ptr<hid::HidBackend>()>;

// How often an open asks a controller that refused or missed the identify.
constexpr int kIdentifyAttempts = 3;

// Everything the library knows about the one device it talks to: the open
// handles, the cached configuration image, the macro list, the notification
// thread and the callbacks.
class DeviceContext {
public:
    DeviceContext(BackendFactory backends, Sleeper& sleeper,
                  const ControllerFamily& family = kQuollFamily);
    ~DeviceContext() = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Opening, identifying, reading.
    HResult init(int vid, int pid, int option_flag);
    HResult read(int* layout_out);
    HResult get_change_data(int* out);
    HResult get_data_by_address(int* out, int address);
    void set_change_callback(QuollChangeCallback fn, void* user);
    // Registers the reset callback and waits, in the caller's thread, for a
    // restarted device to come back.
    HResult set_reset_callback_and_reconnect(QuollResetCallback fn, void* user);
    // Asks the controller to restart and reopens it.
    HResult restart();

    // A run of reads and writes of one export, under the device's lock.
    DeviceTransaction transaction() { return DeviceTransaction(protocol_, sleeper_, policy_); }
    // Whether a whole read succeeded since the device was opened: the
    // setters need the library's copy of the memory, so they wait for it.
    bool synchronised() const { return synchronised_; }
    // For the benchmarks that measure what verification costs.
    void set_write_policy(WritePolicy policy) { policy_ = policy; }

    // The pieces the accessors work on.
    CommandProtocol& protocol() { return protocol_; }
    ConfigImage& image() { return image_; }
    MemoryImage& raw_image() { return raw_image_; }
    // Whether every byte of the raw image was proven by the read that
    // brought it (a whole read leaves the patch code as it came).
    bool raw_image_proven() const { return raw_image_proven_ && raw_image_whole_; }
    void set_raw_image(const MemoryImage& proven) {
        raw_image_ = proven;
        raw_image_proven_ = raw_image_whole_ = true;
    }
    std::vector<AreaMacro>& macros() { return macros_; }
    Layout layout() const { return layout_; }
    int option_flag() const { return option_flag_; }
    const ControllerFamily& family() const { return family_; }
    Sleeper& sleeper() { return sleeper_; }
    NotificationThread& notifications() { return notifier_; }

private:
    // Search and open with the context's VID and PID; when nothing matches
    // the notification thread is told to stop.
    bool open_device(const hid::InterfaceCheck& check = {});
    // Open, identify, and keep the option flag.
    HResult open_and_identify(int option_flag);
    // Identify the attached controller; fails for another family's, and then
    // sets *other_family.
    HResult identify(bool* other_family = nullptr);
    // How a whole read proves each stretch of the memory.
    std::vector<ReadRegion> whole_image_regions() const;

    const ControllerFamily family_;
    BackendFactory backends_;
    Sleeper& sleeper_;
    CallbackRegistry callbacks_;
    CommandProtocol protocol_;
    // Declared after the protocol it reads through, so it is stopped first.
    NotificationThread notifier_;

    ConfigImage image_;
    MemoryImage raw_image_{};
    bool raw_image_proven_ = false;  // the stretches a whole read proves
    bool raw_image_whole_ = false;   // and the rest
    std::vector<AreaMacro> macros_;
    Layout layout_ = Layout::Classic;
    int option_flag_ = 0;
    bool synchronised_ = false;
    WritePolicy policy_;
};

// The context of this loaded library.
DeviceContext& library_context();

// The context of a loaded library serving another family of the protocol,
// made at first use.
template <const ControllerFamily& family>
DeviceContext& family_library_context() {
    static LibraryGlobal<DeviceContext> context(hid::make_default_backend, real_sleeper(), family);
    return context.get();
}

}  // namespace quoll
