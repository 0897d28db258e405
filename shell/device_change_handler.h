#pragma once
// What the main window does when a device interface comes or goes: pages
// whose device is missing try again, connected pages check that theirs is
// still there. Runs on the UI thread.

#include <span>

#include "kit/core/ui_types.h"

namespace shell {

class DevicePage;

class DeviceChangeHandler {
  public:
    // `pages` in family order (Plenn, Corvix, Corvix driver, Quoll, Tarsel,
    // Vimbra), null where the layout has no such page.
    static void OnArrival(std::span<DevicePage* const> pages, kit::WindowHandle window);
    static void OnRemoval(std::span<DevicePage* const> pages, kit::WindowHandle window);
};

}  // namespace shell
