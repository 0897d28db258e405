#include "families/dialog_key_setting.h"

#include <array>

#include "shell/device_api.h"
#include "shell/family_device_ids.h"

CDialogKeySetting::CDialogKeySetting(kit::WindowHandle owner)
    : DevicePage(shell::DeviceFamily::Plenn, owner) {}

int CDialogKeySetting::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Plenn);
    return shell::callEntry(shell::DeviceApi::Instance().plenn().InitMCUDevice, ids.vid, ids.pid);
}

int CDialogKeySetting::ReadWhole() {
    // The keyboard's whole memory.
    std::array<unsigned char, 2048> memory{};
    return shell::callEntry(shell::DeviceApi::Instance().plenn().Device_ReadEEPromData,
                            memory.data());
}
