#include "families/dialog_mouse_corvix_driver_setting.h"

#include "shell/device_api.h"
#include "shell/family_device_ids.h"

CDialogMouseCorvixDriverSetting::CDialogMouseCorvixDriverSetting(kit::WindowHandle owner)
    : DevicePage(shell::DeviceFamily::CorvixDriver, owner) {}

int CDialogMouseCorvixDriverSetting::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::CorvixDriver);
    return shell::callEntry(shell::DeviceApi::Instance().corvixDriver().InitMCUDevice_Corvix_Driver,
                            ids.vid, ids.pid, static_cast<unsigned char>(ledCpiWord_ & 0xFF),
                            static_cast<unsigned char>((ledCpiWord_ >> 8) & 0xFF),
                            static_cast<unsigned char>((ledCpiWord_ >> 16) & 0xFF),
                            static_cast<unsigned char>((ledCpiWord_ >> 24) & 0xFF));
}

int CDialogMouseCorvixDriverSetting::ReadWhole() {
    return shell::callEntry(
        shell::DeviceApi::Instance().corvixDriver().ReadMCUDevice_Corvix_Driver);
}
