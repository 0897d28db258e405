#pragma once
// CNotifyPump: routes notifications to handlers by type (and optionally by
// sender name), both compared without regard to case.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/ui_notify.h"

namespace kit {

class CNotifyPump {
public:
    using Handler = std::function<void(TNotifyUI&)>;

    // sender empty = any sender.
    void AddHandler(std::string_view type, std::string_view sender, Handler handler);
    void AddHandler(std::string_view type, Handler handler) { AddHandler(type, {}, std::move(handler)); }
    // Runs the matching handlers; true when at least one ran.
    bool LoopDispatch(TNotifyUI& msg);
    void NotifyPump(TNotifyUI& msg) { LoopDispatch(msg); }

protected:
    ~CNotifyPump() = default;

private:
    struct Entry {
        std::string type;
        std::string sender;
        Handler handler;
    };
    std::vector<Entry> m_handlers;
};

}  // namespace kit
