#pragma once
// What every mouse page asks of the world: the page services of the shell,
// plus the colour chooser, the key assignment dialog and the macro step
// editor. Family pages derive their own from it; tests give stand-ins.

#include <functional>

#include "key_macro/macro_page_services.h"
#include "key_macro/macro_steps.h"
#include "kit/core/ui_types.h"
#include "mouse/mouse_model.h"
#include "shell/page_services.h"

namespace key_macro {

struct MousePageServices : shell::PageServices {
    std::function<bool(kit::WindowHandle owner, kit::ARGB& colour)> chooseColour;
    // The key assignment dialog over the owner on one button's slot;
    // true when the slot may hold a new assignment.
    std::function<bool(kit::WindowHandle owner, mouse::KeySlot& slot)> editKey;
    // The macro step editor for the macro section; empty: the desktop's.
    std::function<bool(kit::WindowHandle owner, int mode, StepEditorAnswer& answer)> askStep;
};

// The shell's desktop services, the colour picker and the key assignment dialog.
MousePageServices DesktopMousePageServices();

// What a mouse page's macro section asks of the world, from the page's services.
MacroPageServices MacroServices(const MousePageServices& services);

}  // namespace key_macro
