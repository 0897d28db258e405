#include "families/dialog_mouse_corvix_setting.h"

#include "shell/device_api.h"
#include "shell/family_device_ids.h"

CDialogMouseCorvixSetting::CDialogMouseCorvixSetting(kit::WindowHandle owner)
    : DevicePage(shell::DeviceFamily::Corvix, owner) {}

int CDialogMouseCorvixSetting::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Corvix);
    return shell::callEntry(shell::DeviceApi::Instance().corvix().InitMCUDevice_Corvix, ids.vid,
                            ids.pid);
}

int CDialogMouseCorvixSetting::ReadWhole() {
    return shell::callEntry(shell::DeviceApi::Instance().corvix().ReadMCUDevice_Corvix);
}

void CDialogMouseCorvixSetting::RegisterCallbacks() {
    shell::callEntry(shell::DeviceApi::Instance().corvix().Device_SetCallBack_Corvix,
                     &DevicePage::ChangeCallback<shell::DeviceFamily::Corvix>, CallbackUserValue());
}
