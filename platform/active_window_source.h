#pragma once
// The application in front, as the desktop tells it: what per-application
// profiles match on. One source per kind of desktop, each telling changes as
// they happen (no polling).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct ActiveApplication {
    // The window's class (X11 WM_CLASS class, or a Wayland compositor's
    // application id) and its instance name (WM_CLASS instance); empty when
    // no window is in front.
    std::string windowClass;
    std::string windowInstance;
    // The process's own name (as /proc/PID/comm has it); empty when unknown.
    std::string processName;

    bool operator==(const ActiveApplication&) const = default;
};

class ActiveWindowSource {
public:
    using Callback = std::function<void(const ActiveApplication&)>;

    virtual ~ActiveWindowSource() = default;
    // Tells the application in front now, then each change of it, on the
    // source's own thread, until the source goes. False when this desktop
    // does not give what the source needs.
    virtual bool start(Callback onChange) = 0;
    // What the rules page names as the source ("X11").
    virtual std::string_view name() const = 0;
};

// The source for this session's desktop, or null where none can tell.
std::unique_ptr<ActiveWindowSource> makeActiveWindowSource();

}  // namespace platform
