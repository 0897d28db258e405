#pragma once
// The Corvix mouse's page: settings staged as they are edited and committed
// by the write button; the four lighting switches, press types and fire macros.

#include "families/corvix_mouse_page.h"
#include "shell/device_api.h"

class CDialogMouseCorvixSetting : public families::CorvixMousePage {
  public:
    explicit CDialogMouseCorvixSetting(kit::WindowHandle owner);
    // `api`: the family's entry points (the bound library's unless a test gives others).
    CDialogMouseCorvixSetting(kit::WindowHandle owner, Services services, const shell::CorvixEntryPoints& api);
};
