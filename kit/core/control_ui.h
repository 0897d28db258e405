#pragma once
// CControlUI: the base of every element of a window's control tree. A control
// knows its rectangle, its looks (colours, images, text) and reacts to input
// events; containers own their children.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/render_context.h"
#include "kit/core/ui_notify.h"
#include "kit/core/ui_types.h"

namespace kit {

class CPaintManagerUI;

enum UiEventType {
    UIEVENT_MOUSEMOVE = 1,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_DBLCLICK,
    UIEVENT_RBUTTONDOWN,
    UIEVENT_RBUTTONUP,
    UIEVENT_CONTEXTMENU,
    UIEVENT_SCROLLWHEEL,
    UIEVENT_KEYDOWN,
    UIEVENT_KEYUP,
    UIEVENT_CHAR,
    UIEVENT_SETFOCUS,
    UIEVENT_KILLFOCUS,
    UIEVENT_TIMER,
    UIEVENT_SETCURSOR,
};

// Modifier state carried by input events.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_ALT = 0x0020;

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    std::uint32_t dwTimestamp = 0;
    UiPoint ptMouse;
    char32_t chKey = 0;  // virtual key for key events, character for UIEVENT_CHAR
    UINT wKeyState = 0;
    WPARAM wParam = 0;  // timer id; wheel: 0 up, 1 down
    LPARAM lParam = 0;  // wheel: signed delta in 1/120 notches
};

// A list of callbacks; a callback returning false stops the default handling.
template <typename Arg>
class CEventSource {
public:
    using Callback = std::function<bool(Arg&)>;
    CEventSource& operator+=(Callback cb) {
        m_callbacks.push_back(std::move(cb));
        return *this;
    }
    bool operator()(Arg& arg) const {
        for (auto& cb : m_callbacks)
            if (!cb(arg)) return false;
        return true;
    }
    bool IsEmpty() const { return m_callbacks.empty(); }

private:
    std::vector<Callback> m_callbacks;
};

// Flags for FindControl.
inline constexpr UINT UIFIND_VISIBLE = 0x01;
inline constexpr UINT UIFIND_ENABLED = 0x02;
inline constexpr UINT UIFIND_HITTEST = 0x04;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Identity
    virtual std::string_view GetClass() const { return "Control"; }
    // Named casts as layouts know them ("Button", "Option", ...); nullptr if
    // this control is not of that kind.
    virtual void* GetInterface(std::string_view name);
    const std::string& GetName() const { return m_name; }
    virtual void SetName(std::string_view name);

    CPaintManagerUI* GetManager() const { return m_manager; }
    CControlUI* GetParent() const { return m_parent; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);

    // Text, resolved through the text table when resourcetext is on.
    virtual std::string GetText() const;
    virtual void SetText(std::string_view text);
    const std::string& GetRawText() const { return m_text; }
    std::string GetToolTip() const;
    void SetToolTip(std::string_view text);
    bool IsResourceText() const { return m_resourceText; }
    void SetResourceText(bool on);

    const std::string& GetUserData() const { return m_userData; }
    void SetUserData(std::string_view data) { m_userData = data; }
    std::uintptr_t GetTag() const { return m_tag; }
    void SetTag(std::uintptr_t tag) { m_tag = tag; }

    // Looks
    ARGB GetBkColor() const { return m_bkColor; }
    void SetBkColor(ARGB c);
    ARGB GetBkColor2() const { return m_bkColor2; }
    void SetBkColor2(ARGB c);
    ARGB GetBkColor3() const { return m_bkColor3; }
    void SetBkColor3(ARGB c);
    ARGB GetBorderColor() const { return m_borderColor; }
    void SetBorderColor(ARGB c);
    ARGB GetFocusBorderColor() const { return m_focusBorderColor; }
    void SetFocusBorderColor(ARGB c);
    int GetBorderSize() const { return m_borderSize; }
    void SetBorderSize(int size);
    int GetBorderRound() const { return m_borderRound; }
    void SetBorderRound(int radius);
    const std::string& GetBkImage() const { return m_bkImage; }
    void SetBkImage(std::string_view image);
    const std::string& GetForeImage() const { return m_foreImage; }
    void SetForeImage(std::string_view image);

    // Position: rectangles are window coordinates.
    const UiRect& GetPos() const { return m_rcItem; }
    virtual void SetPos(UiRect rc, bool needInvalidate = true);
    int GetWidth() const { return m_rcItem.GetWidth(); }
    int GetHeight() const { return m_rcItem.GetHeight(); }
    const UiRect& GetPadding() const { return m_rcPadding; }
    void SetPadding(UiRect rc);
    // Float position relative to the parent ("pos").
    const UiRect& GetFloatPos() const { return m_rcFloat; }
    void SetFloatPos(UiRect rc);
    int GetFixedWidth() const { return m_cxyFixed.cx; }
    void SetFixedWidth(int cx);
    int GetFixedHeight() const { return m_cxyFixed.cy; }
    void SetFixedHeight(int cy);
    int GetMinWidth() const { return m_cxyMin.cx; }
    void SetMinWidth(int cx);
    int GetMaxWidth() const { return m_cxyMax.cx; }
    void SetMaxWidth(int cx);
    int GetMinHeight() const { return m_cxyMin.cy; }
    void SetMinHeight(int cy);
    int GetMaxHeight() const { return m_cxyMax.cy; }
    void SetMaxHeight(int cy);
    bool IsFloat() const { return m_float; }
    void SetFloat(bool on);
    // The size this control asks its layout for; 0 in a direction means
    // "share the rest".
    virtual UiSize EstimateSize(UiSize available);

    // State
    virtual bool IsVisible() const { return m_visible && m_internVisible; }
    // Visible together with every ancestor: what the user can actually see.
    bool IsVisibleInTree() const;
    virtual void SetVisible(bool visible = true);
    virtual void SetInternVisible(bool visible = true);  // used by containers (tabs)
    bool IsOwnVisible() const { return m_visible; }
    // Own enabled state; a control also ignores input while any ancestor is
    // disabled, see IsEnabledInTree().
    virtual bool IsEnabled() const { return m_enabled; }
    virtual void SetEnabled(bool enable = true);
    bool IsEnabledInTree() const;
    bool IsMouseEnabled() const { return m_mouseEnabled; }
    void SetMouseEnabled(bool enable) { m_mouseEnabled = enable; }
    bool IsKeyboardEnabled() const { return m_keyboardEnabled; }
    void SetKeyboardEnabled(bool enable) { m_keyboardEnabled = enable; }
    bool IsFocused() const { return m_focused; }
    virtual void SetFocus();
    // Controls that can take focus / act on clicks (used by caption dragging).
    virtual bool IsInteractive() const { return false; }
    virtual bool Activate();

    // Custom attributes: anything a layout sets that the control does not know.
    void AddCustomAttribute(std::string_view name, std::string_view value);
    std::string GetCustomAttribute(std::string_view name) const;
    bool RemoveCustomAttribute(std::string_view name);

    virtual void SetAttribute(std::string_view name, std::string_view value);
    void ApplyAttributeList(std::string_view list);

    // Tree walking
    virtual CControlUI* FindControlAt(UiPoint pt, UINT flags);
    virtual void ForEach(const std::function<void(CControlUI&)>& fn);

    // Layout and drawing
    void Invalidate();
    bool IsUpdateNeeded() const { return m_updateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();
    virtual void DoInit() {}
    virtual void DoPaint(CRenderContext& ctx, const UiRect& rcPaint);
    virtual void PaintBkColor(CRenderContext& ctx);
    virtual void PaintBkImage(CRenderContext& ctx);
    virtual void PaintStatusImage(CRenderContext& ctx);
    virtual void PaintText(CRenderContext& ctx);
    virtual void PaintBorder(CRenderContext& ctx);
    // The keyboard focus drawn the same way by every control of the default look.
    static void PaintFocusRing(CRenderContext& ctx, const UiRect& rc, int radius);

    // Events
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);

    // Id of this control's accessibility interface; 0 until an assistive
    // technology asked for it.
    unsigned GetAccessibleId() const { return m_accessibleId; }
    void SetAccessibleId(unsigned id) { m_accessibleId = id; }
    // Reached by Tab and operated by keys.
    bool IsTabStop() const;

    CEventSource<CControlUI> OnInit;
    CEventSource<CControlUI> OnDestroy;
    CEventSource<CControlUI> OnSize;
    CEventSource<TEventUI> OnEvent;
    CEventSource<TNotifyUI> OnNotify;

protected:
    void SendNotify(std::string_view type, WPARAM wParam = 0, LPARAM lParam = 0, bool async = false);
    int ScaledRound() const { return m_borderRound; }

    CPaintManagerUI* m_manager = nullptr;
    CControlUI* m_parent = nullptr;
    std::string m_name;
    std::string m_text;
    std::string m_tooltip;
    std::string m_userData;
    std::uintptr_t m_tag = 0;
    bool m_resourceText = false;

    UiRect m_rcItem;
    UiRect m_rcPadding;
    UiRect m_rcFloat;
    UiSize m_cxyFixed;
    UiSize m_cxyMin;
    UiSize m_cxyMax{9999, 9999};
    bool m_float = false;
    bool m_visible = true;
    bool m_internVisible = true;
    bool m_enabled = true;
    bool m_mouseEnabled = true;
    bool m_keyboardEnabled = true;
    bool m_focused = false;
    bool m_updateNeeded = true;
    unsigned m_accessibleId = 0;

    ARGB m_bkColor = 0;
    ARGB m_bkColor2 = 0;
    ARGB m_bkColor3 = 0;
    ARGB m_borderColor = 0;
    ARGB m_focusBorderColor = 0;
    int m_borderSize = 0;
    int m_borderRound = 0;
    std::string m_bkImage;
    std::string m_foreImage;

    std::map<std::string, std::string, std::less<>> m_customAttributes;
};

}  // namespace kit
