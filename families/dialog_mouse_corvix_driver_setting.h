#pragma once
// The page of a Corvix mouse in driver mode: the program keeps its LED
// settings and current DPI level (the LED/DPI word) and hands them over.

#include "families/corvix_mouse_page.h"
#include "shell/device_api.h"

class CDialogMouseCorvixDriverSetting : public families::CorvixMousePage {
  public:
    explicit CDialogMouseCorvixDriverSetting(kit::WindowHandle owner);
    CDialogMouseCorvixDriverSetting(kit::WindowHandle owner, Services services,
                                    const shell::CorvixDriverEntryPoints& api);
};
