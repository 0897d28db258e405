#include "quoll_page/dialog_mouse_quoll_setting.h"

#include "shell/device_api.h"
#include "shell/family_device_ids.h"

CDialogMouseQuollSetting::CDialogMouseQuollSetting(kit::WindowHandle owner)
    : DevicePage(shell::DeviceFamily::Quoll, owner) {}

int CDialogMouseQuollSetting::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Quoll);
    return shell::callEntry(shell::DeviceApi::Instance().quoll().InitMCUDevice_Quoll, ids.vid,
                            ids.pid, optionFlag_.load());
}

int CDialogMouseQuollSetting::ReadWhole() {
    int layout = -1;
    const int result =
        shell::callEntry(shell::DeviceApi::Instance().quoll().ReadDeviceData_Quoll, &layout);
    if (result == 0) layout_ = layout;
    return result;
}

void CDialogMouseQuollSetting::RegisterCallbacks() {
    shell::callEntry(shell::DeviceApi::Instance().quoll().Device_SetCallBack_Quoll,
                     &DevicePage::ChangeCallback<shell::DeviceFamily::Quoll>, CallbackUserValue());
}
