#include "platform/active_window_source.h"

#include <cstdlib>
#include <string_view>

#include "platform/x11_active_window_source.h"

namespace platform {

std::unique_ptr<ActiveWindowSource> makeActiveWindowSource() {
    // X11, or X11 programs under Xwayland: the window manager there names
    // only the X11 windows, so a Wayland session is not taken for one.
    const char* display = std::getenv("DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = (session && std::string_view(session) == "wayland") ||
                         std::getenv("WAYLAND_DISPLAY");
    if (display && *display && !wayland) return std::make_unique<X11ActiveWindowSource>();
    return nullptr;
}

}  // namespace platform
