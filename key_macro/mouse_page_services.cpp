/*
 * Builds the service bundles for mouse pages. One is the shell's desktop services plus the colour
 * and key dialogs. The other is the macro section's services built from a page's bundle, where any
 * inform, toast or askStep the page supplies replaces the desktop default.
 */
#include "key_macro/mouse_page_services.h"

#include <utility>

#include "key_macro/key_edit_quoll.h"
#include "mouse/color_picker.h"

namespace key_macro {

MousePageServices DesktopMousePageServices() {
    MousePageServices services;
    // Assigning through the base reference copies only the shell part, so the mouse-only functions
    // stay empty until they are set below.
    static_cast<shell::PageServices&>(services) = shell::DesktopPageServices();
    services.chooseColour = [](kit::WindowHandle owner, kit::ARGB& colour) { return ColorPicker::Run(owner, colour); };
    services.editKey = [](kit::WindowHandle owner, mouse::KeySlot& slot) { return KeyEdit_Quoll::Run(owner, slot); };
    return services;
}

MacroPageServices MacroServices(const MousePageServices& services) {
    // Starts from the desktop macro services on the page's dialogs, then overrides only the
    // functions the page actually holds.
    MacroPageServices macro = DesktopMacroPageServices(services.dialogs.get());
    if (services.inform) macro.inform = services.inform;
    if (services.toast) macro.toast = services.toast;
    if (services.askStep) macro.askStep = services.askStep;
    return macro;
}

}  // namespace key_macro
