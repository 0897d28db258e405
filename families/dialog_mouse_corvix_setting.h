#pragma once
// The Corvix mouse's page. Until its settings panels arrive it connects,
// reads the whole device and shows whether a device of the family is connected.

#include "shell/device_page.h"

class CDialogMouseCorvixSetting : public shell::DevicePage {
  public:
    explicit CDialogMouseCorvixSetting(kit::WindowHandle owner);

    int Open() override;

  protected:
    int ReadWhole() override;
    void RegisterCallbacks() override;
};
