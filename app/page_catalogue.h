#pragma once
// The main layout's page tags and the page classes they stand for: the
// program's composition, kept above the shell so that the shell knows no page.

#include <memory>
#include <string_view>

#include "kit/core/ui_types.h"

namespace shell {

class DevicePage;

// KeyboardPage, MousePageCorvix, MousePageCorvixDriver, MousePageQuoll,
// MousePageTarsel, MousePageVimbra (any case); nullptr for any other tag.
std::unique_ptr<DevicePage> CreateDevicePage(std::string_view tag, kit::WindowHandle owner);

}  // namespace shell
