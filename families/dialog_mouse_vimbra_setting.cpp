#include "families/dialog_mouse_vimbra_setting.h"

#include "shell/device_api.h"
#include "shell/family_device_ids.h"

CDialogMouseVimbraSetting::CDialogMouseVimbraSetting(kit::WindowHandle owner)
    : DevicePage(shell::DeviceFamily::Vimbra, owner) {}

int CDialogMouseVimbraSetting::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Vimbra);
    return shell::callEntry(shell::DeviceApi::Instance().vimbra().InitMCUDevice_Vimbra, ids.vid,
                            ids.pid, 0);
}

int CDialogMouseVimbraSetting::ReadWhole() {
    return shell::callEntry(shell::DeviceApi::Instance().vimbra().ReadDeviceData_Vimbra);
}

void CDialogMouseVimbraSetting::RegisterCallbacks() {
    shell::callEntry(shell::DeviceApi::Instance().vimbra().Device_SetCallBack_Vimbra,
                     &DevicePage::ChangeCallback<shell::DeviceFamily::Vimbra>, CallbackUserValue());
}
