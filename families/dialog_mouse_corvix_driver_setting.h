#pragma once
// The Corvix driver mouse's page. Until its settings panels arrive it connects,
// reads the whole device and shows whether a device of the family is connected.

#include "shell/device_page.h"

class CDialogMouseCorvixDriverSetting : public shell::DevicePage {
  public:
    explicit CDialogMouseCorvixDriverSetting(kit::WindowHandle owner);

    int Open() override;

  protected:
    int ReadWhole() override;

  private:
    // The family's 32-bit LED/DPI word, handed to the initialisation bytewise.
    unsigned ledCpiWord_ = 0;
};
