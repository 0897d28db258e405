#pragma once
// What a device page asks of the world beyond the device: the file dialogs,
// questions and messages, links, and where the default configuration files
// are. The desktop gives the real ones; tests give stand-ins.

#include <functional>
#include <memory>
#include <string>

#include "kit/core/ui_types.h"
#include "platform/file_dialogs.h"

namespace shell {

struct PageServices {
    std::unique_ptr<platform::FileDialogs> dialogs;
    // A question with OK and Cancel; true for OK.
    std::function<bool(kit::WindowHandle owner, const std::string& text)> confirm;
    // A message the user acknowledges.
    std::function<void(kit::WindowHandle owner, const std::string& text)> inform;
    // A short confirmation that asks for nothing (a save, a load, an apply).
    std::function<void(kit::WindowHandle owner, const std::string& text)> toast;
    std::function<bool(const std::string& url)> openLink;
    // Where the default configuration files are; empty: the program folder.
    std::string defaultFileFolder;
};

// The desktop's file dialogs, the program's message box and link opener.
PageServices DesktopPageServices();

}  // namespace shell
