#pragma once
// The application in front on an X11 desktop: the window manager names the
// window in the root window's _NET_ACTIVE_WINDOW property, whose changes the
// X server sends as events over a connection of the source's own.

#include <memory>
#include <string>
#include <thread>

#include "platform/active_window_source.h"

namespace platform {

class X11ActiveWindowSource final : public ActiveWindowSource {
public:
    // `display` as in $DISPLAY; empty: $DISPLAY.
    explicit X11ActiveWindowSource(std::string display = {});
    ~X11ActiveWindowSource() override;
    X11ActiveWindowSource(const X11ActiveWindowSource&) = delete;
    X11ActiveWindowSource& operator=(const X11ActiveWindowSource&) = delete;

    bool start(Callback onChange) override;
    std::string_view name() const override { return "X11"; }

private:
    struct Connection;
    void readEvents();

    std::string display_;
    std::unique_ptr<Connection> connection_;
    Callback onChange_;
    std::thread thread_;
};

}  // namespace platform
