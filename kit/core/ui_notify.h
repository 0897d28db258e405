#pragma once
// Notifications: what controls tell the code behind a window ("click",
// "selectchanged", ...), and the listener interfaces around them.

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/core/ui_attributes.h"
#include "kit/core/ui_types.h"

namespace kit {

class CControlUI;

// Notification types raised by the kit's own controls.
inline constexpr const char* DUI_MSGTYPE_CLICK = "click";
inline constexpr const char* DUI_MSGTYPE_MENU = "menu";
inline constexpr const char* DUI_MSGTYPE_MOUSEENTER = "mouseenter";
inline constexpr const char* DUI_MSGTYPE_MOUSELEAVE = "mouseleave";
inline constexpr const char* DUI_MSGTYPE_SELECTCHANGED = "selectchanged";
inline constexpr const char* DUI_MSGTYPE_ITEMSELECT = "itemselect";
inline constexpr const char* DUI_MSGTYPE_ITEMCLICK = "itemclick";
inline constexpr const char* DUI_MSGTYPE_ITEMACTIVATE = "itemactivate";
inline constexpr const char* DUI_MSGTYPE_ITEMEXPAND = "itemexpand";
inline constexpr const char* DUI_MSGTYPE_TEXTCHANGED = "textchanged";
inline constexpr const char* DUI_MSGTYPE_SETFOCUS = "setfocus";
inline constexpr const char* DUI_MSGTYPE_KILLFOCUS = "killfocus";
inline constexpr const char* DUI_MSGTYPE_RETURN = "return";
inline constexpr const char* DUI_MSGTYPE_VALUECHANGED = "valuechanged";
inline constexpr const char* DUI_MSGTYPE_VALUECHANGING = "valuechanging";
inline constexpr const char* DUI_MSGTYPE_DROPDOWN = "dropdown";
inline constexpr const char* DUI_MSGTYPE_TABSELECT = "tabselect";
inline constexpr const char* DUI_MSGTYPE_SCROLL = "scroll";
inline constexpr const char* DUI_MSGTYPE_TIMER = "timer";
inline constexpr const char* DUI_MSGTYPE_WINDOWINIT = "windowinit";

struct TNotifyUI {
    std::string sType;
    std::string sVirtualWnd;
    CControlUI* pSender = nullptr;
    std::uint32_t dwTimestamp = 0;  // milliseconds since the kit started
    UiPoint ptMouse;                // window coordinates
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    // Handlers compare types and sender names without regard to case.
    bool IsType(std::string_view type) const { return EqualsNoCase(sType, type); }
    bool IsSender(std::string_view name) const;
};

class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    ~INotifyUI() = default;
};

// Sees every window message before the paint manager does; set bHandled to
// stop it there.
class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

// Asked for a text the text table does not know; an empty answer means the
// key itself is shown.
class IQueryControlText {
public:
    virtual std::string QueryControlText(std::string_view key, std::string_view controlClass) = 0;

protected:
    ~IQueryControlText() = default;
};

}  // namespace kit
