#include "families/dialog_mouse_tarsel_setting.h"

#include "shell/device_api.h"
#include "shell/family_device_ids.h"

CDialogMouseTarselSetting::CDialogMouseTarselSetting(kit::WindowHandle owner)
    : DevicePage(shell::DeviceFamily::Tarsel, owner) {}

int CDialogMouseTarselSetting::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Tarsel);
    return shell::callEntry(shell::DeviceApi::Instance().tarsel().InitMCUDevice_Tarsel, ids.vid,
                            ids.pid, 0);
}

int CDialogMouseTarselSetting::ReadWhole() {
    return shell::callEntry(shell::DeviceApi::Instance().tarsel().ReadDeviceData_Tarsel);
}

void CDialogMouseTarselSetting::RegisterCallbacks() {
    shell::callEntry(shell::DeviceApi::Instance().tarsel().Device_SetCallBack_Tarsel,
                     &DevicePage::ChangeCallback<shell::DeviceFamily::Tarsel>, CallbackUserValue());
}
