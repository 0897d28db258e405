#pragma once
// The Tarsel mouse's page. Until its settings panels arrive it connects,
// reads the whole device and shows whether a device of the family is connected.

#include "shell/device_page.h"

class CDialogMouseTarselSetting : public shell::DevicePage {
  public:
    explicit CDialogMouseTarselSetting(kit::WindowHandle owner);

    int Open() override;

  protected:
    int ReadWhole() override;
    void RegisterCallbacks() override;
};
