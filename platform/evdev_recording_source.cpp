#include "platform/evdev_recording_source.h"

#include <linux/input-event-codes.h>

#include <QSocketNotifier>
#include <algorithm>
#include <optional>

#include "platform/linux_key_codes.h"

namespace platform {
namespace {

constexpr std::string_view kEventPrefix = "event";
constexpr int kKeyRelease = 0, kKeyPress = 1;  // 2 is the key's own repeat

std::optional<int> buttonOfCode(unsigned code) {
    switch (code) {
        case BTN_LEFT: return RecordedInput::kLeft;
        case BTN_RIGHT: return RecordedInput::kRight;
        case BTN_MIDDLE: return RecordedInput::kMiddle;
        case BTN_SIDE:
        case BTN_BACK: return RecordedInput::kSide1;
        case BTN_EXTRA:
        case BTN_FORWARD: return RecordedInput::kSide2;
        default: return std::nullopt;
    }
}

std::optional<RecordedInput> inputOf(const InputDeviceEvent& event) {
    if (event.type != EV_KEY || (event.value != kKeyPress && event.value != kKeyRelease)) return std::nullopt;
    RecordedInput input;
    input.press = event.value == kKeyPress;
    input.timeMs = static_cast<std::uint64_t>(event.seconds) * 1000 +
                   static_cast<std::uint64_t>(event.microseconds) / 1000;
    if (const auto button = buttonOfCode(event.code)) {
        input.kind = RecordedInput::Kind::Button;
        input.button = *button;
        return input;
    }
    if (event.code >= BTN_MISC && event.code < KEY_OK) return std::nullopt;  // joystick and pen buttons
    input.virtualKey = virtualKeyOfLinuxKey(event.code);
    if (input.virtualKey == 0) return std::nullopt;
    input.positional = true;
    return input;
}

}  // namespace

EvdevRecordingSource::EvdevRecordingSource(std::unique_ptr<EvdevSystem> system, std::string directory)
    : system_(std::move(system)), directory_(std::move(directory)) {}

EvdevRecordingSource::~EvdevRecordingSource() { stop(); }

bool EvdevRecordingSource::start(Sink sink) {
    stop();
    auto names = system_->listDirectory(directory_);
    if (!names) return false;
    std::sort(names->begin(), names->end());
    for (const std::string& name : *names) {
        if (!name.starts_with(kEventPrefix)) continue;
        Device device{directory_ + "/" + name, system_->openDevice(directory_ + "/" + name), nullptr};
        if (device.handle < 0) continue;  // not ours to read
        const bool keyboard = system_->hasCode(device.handle, EV_KEY, KEY_A);
        const bool mouse = system_->hasCode(device.handle, EV_KEY, BTN_LEFT);
        if (!keyboard && !mouse) {
            system_->closeDevice(device.handle);
            continue;
        }
        if (const int fd = system_->watchDescriptor(device.handle); fd >= 0) {
            device.watcher = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(device.watcher.get(), &QSocketNotifier::activated, [this] { readAll(); });
        }
        devices_.push_back(std::move(device));
    }
    if (devices_.empty()) return false;
    sink_ = std::move(sink);
    running_ = true;
    return true;
}

void EvdevRecordingSource::stop() {
    running_ = false;
    for (Device& device : devices_) close(device);
    devices_.clear();
}

void EvdevRecordingSource::close(Device& device) {
    if (device.watcher) {
        // Closing may happen inside the watcher's own signal.
        device.watcher->setEnabled(false);
        device.watcher.release()->deleteLater();
    }
    system_->closeDevice(device.handle);
}

void EvdevRecordingSource::readAll() {
    for (std::size_t i = 0; running_ && i < devices_.size();) {
        if (read(devices_[i])) {
            ++i;
        } else if (running_) {
            close(devices_[i]);
            devices_.erase(devices_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool EvdevRecordingSource::read(Device& device) {
    const int handle = device.handle;
    InputDeviceEvent event;
    for (;;) {
        const int rc = system_->nextEvent(handle, event);
        if (rc == 0) return true;
        if (rc < 0) return false;  // unplugged, or no longer readable
        if (const auto input = inputOf(event)) {
            sink_(*input);
            // The sink may have stopped the recording and closed the devices.
            if (!running_) return true;
        }
    }
}

std::vector<std::string> EvdevRecordingSource::devicePaths() const {
    std::vector<std::string> paths;
    for (const Device& device : devices_) paths.push_back(device.path);
    return paths;
}

}  // namespace platform
