/*
 * Stores handlers in the order they were added. LoopDispatch calls every handler whose type
 * matches the message and whose sender, when not empty, matches too. It does not stop at the first
 * match.
 */
#include "kit/core/notify_pump.h"

#include "kit/core/ui_attributes.h"

namespace kit {

void CNotifyPump::AddHandler(std::string_view type, std::string_view sender, Handler handler) {
    m_handlers.push_back({std::string(type), std::string(sender), std::move(handler)});
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
    bool handled = false;
    // Copy: a handler may add handlers.
    auto handlers = m_handlers;
    for (auto& e : handlers) {
        if (!msg.IsType(e.type)) continue;
        if (!e.sender.empty() && !msg.IsSender(e.sender)) continue;
        // Because handlers run from the copy, a handler added during this dispatch first runs on
        // the next message.
        e.handler(msg);
        handled = true;
    }
    return handled;
}

}  // namespace kit
