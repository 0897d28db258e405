#pragma once
// The Plenn keyboard's page. Until its settings panels arrive it connects,
// reads the whole device and shows whether a device of the family is connected.

#include "shell/device_page.h"

class CDialogKeySetting : public shell::DevicePage {
  public:
    explicit CDialogKeySetting(kit::WindowHandle owner);

    int Open() override;

  protected:
    int ReadWhole() override;
};
