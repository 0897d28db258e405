/*
 * Implements the base control. Setters store the value, then either repaint the control's own
 * rectangle (Invalidate) or ask the parent to lay out again (NeedParentUpdate), and they report
 * name, state and tree changes to the accessibility layer. SetAttribute sends layout attribute
 * names to these setters and keeps any name it does not know as a custom attribute under a
 * lowercased key. DoPaint draws in a fixed back-to-front order, and Event runs the OnEvent
 * callbacks before DoEvent. The destructor tells the OnDestroy callbacks, the accessibility layer
 * and the manager, in that order.
 */
#include "kit/core/control_ui.h"

#include <algorithm>

#include "kit/core/accessibility.h"
#include "kit/core/image_description.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/resource_manager.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_theme.h"

namespace kit {

// The name comparison ignores case; an event with no sender is never from anyone.
bool TNotifyUI::IsSender(std::string_view name) const {
    return pSender != nullptr && EqualsNoCase(pSender->GetName(), name);
}

CControlUI::CControlUI() = default;

// The OnDestroy callbacks run first, while the control is still whole. Accessibility removal
// happens only if an interface was ever created (id not 0), and the manager is told last.
CControlUI::~CControlUI() {
    OnDestroy(*this);
    accessibility::TreeChanged();
    if (m_accessibleId != 0) accessibility::Removed(*this);
    if (m_manager) m_manager->ReapObjects(this);
}

void* CControlUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Control")) return this;
    return nullptr;
}

// Assigning the same name does nothing: no manager rename and no tree-change notice. The old name
// is moved out so the manager receives the previous one.
void CControlUI::SetName(std::string_view name) {
    if (name == m_name) return;
    std::string old = std::move(m_name);
    m_name = name;
    if (m_manager) m_manager->RenameControl(this, old);
    accessibility::TreeChanged();  // a named container becomes an object of its own
}

// DoInit and OnInit run only when init is set and there is a manager; a null manager just stores
// the pointers.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    m_manager = manager;
    m_parent = parent;
    if (init && m_manager) {
        DoInit();
        OnInit(*this);
    }
}

// With resourcetext on, m_text is a key into the text table together with the class name;
// otherwise it is returned as is.
std::string CControlUI::GetText() const {
    if (m_resourceText) return CResourceManager::GetInstance().GetText(m_text, GetClass());
    return m_text;
}

// Compared with the raw text, so setting the same key again causes no repaint or notice.
void CControlUI::SetText(std::string_view text) {
    if (text == m_text) return;
    m_text = text;
    Invalidate();
    accessibility::Changed(*this, accessibility::Change::Name);
}

std::string CControlUI::GetToolTip() const {
    if (m_resourceText) return CResourceManager::GetInstance().GetText(m_tooltip, GetClass());
    return m_tooltip;
}

void CControlUI::SetToolTip(std::string_view text) {
    if (text == m_tooltip) return;
    m_tooltip = text;
    accessibility::TreeChanged();  // a plain control with a tooltip is an object of its own
    accessibility::Changed(*this, accessibility::Change::Name);
}

void CControlUI::SetResourceText(bool on) {
    m_resourceText = on;
    Invalidate();
    accessibility::Changed(*this, accessibility::Change::Name);
}

void CControlUI::SetBkColor(ARGB c) {
    m_bkColor = c;
    Invalidate();
}
void CControlUI::SetBkColor2(ARGB c) {
    m_bkColor2 = c;
    Invalidate();
}
void CControlUI::SetBkColor3(ARGB c) {
    m_bkColor3 = c;
    Invalidate();
}
void CControlUI::SetBorderColor(ARGB c) {
    m_borderColor = c;
    Invalidate();
}
void CControlUI::SetFocusBorderColor(ARGB c) {
    m_focusBorderColor = c;
    Invalidate();
}
// Negative sizes clamp to 0, so -3 becomes 0 and PaintBorder then draws nothing.
void CControlUI::SetBorderSize(int size) {
    m_borderSize = std::max(0, size);
    Invalidate();
}
void CControlUI::SetBorderRound(int radius) {
    m_borderRound = std::max(0, radius);
    Invalidate();
}
void CControlUI::SetBkImage(std::string_view image) {
    m_bkImage = image;
    Invalidate();
}
void CControlUI::SetForeImage(std::string_view image) {
    m_foreImage = image;
    Invalidate();
}

// An inverted rectangle collapses: {left 10, right 5} becomes right 10, width 0. The old area is
// invalidated before the rectangle is replaced and the new area after, so both get repainted.
// OnSize fires on every call, even when nothing changed.
void CControlUI::SetPos(UiRect rc, bool needInvalidate) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    if (needInvalidate && !(rc == m_rcItem)) Invalidate();
    m_rcItem = rc;
    m_updateNeeded = false;
    if (needInvalidate) Invalidate();
    OnSize(*this);
}

void CControlUI::SetPadding(UiRect rc) {
    m_rcPadding = rc;
    NeedParentUpdate();
}

// The fixed size comes from the rectangle: "10,10,110,40" gives 100x30. A negative width or height
// clamps to 0.
void CControlUI::SetFloatPos(UiRect rc) {
    m_rcFloat = rc;
    m_cxyFixed = {std::max(0, rc.GetWidth()), std::max(0, rc.GetHeight())};
    NeedParentUpdate();
}

// A negative width is ignored rather than clamped. A floating control's right edge follows the new
// width: left 10 with cx 50 gives right 60.
void CControlUI::SetFixedWidth(int cx) {
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    if (m_float) m_rcFloat.right = m_rcFloat.left + cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    if (m_float) m_rcFloat.bottom = m_rcFloat.top + cy;
    NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
    m_cxyMin.cx = std::max(0, cx);
    NeedParentUpdate();
}
void CControlUI::SetMaxWidth(int cx) {
    m_cxyMax.cx = std::max(0, cx);
    NeedParentUpdate();
}
void CControlUI::SetMinHeight(int cy) {
    m_cxyMin.cy = std::max(0, cy);
    NeedParentUpdate();
}
void CControlUI::SetMaxHeight(int cy) {
    m_cxyMax.cy = std::max(0, cy);
    NeedParentUpdate();
}

void CControlUI::SetFloat(bool on) {
    m_float = on;
    NeedParentUpdate();
}

// The default is the fixed size; with none set it is 0x0, meaning share the rest in both
// directions.
UiSize CControlUI::EstimateSize(UiSize) { return m_cxyFixed; }

void CControlUI::SetVisible(bool visible) {
    if (m_visible == visible) return;
    // Effective visibility also needs m_internVisible. While a tab hides the control, toggling
    // m_visible triggers no relayout and no accessibility notice.
    bool wasVisible = IsVisible();
    m_visible = visible;
    // Whatever had the keyboard inside a hidden part lets go of it (an open
    // editor would otherwise go on drawing over the visible panels).
    if (!visible && m_manager) m_manager->DropFocusWithin(*this);
    if (wasVisible != IsVisible()) {
        NeedParentUpdate();
        accessibility::Changed(*this, visible ? accessibility::Change::Shown : accessibility::Change::Hidden);
    }
}

// Unlike SetVisible, this causes no relayout and no notice.
void CControlUI::SetInternVisible(bool visible) {
    m_internVisible = visible;
    if (!visible && m_manager) m_manager->DropFocusWithin(*this);
}

void CControlUI::SetEnabled(bool enable) {
    if (m_enabled == enable) return;
    m_enabled = enable;
    // A part disabled for a moment (while a device is read) keeps the user's
    // place; only a control disabled itself lets go of the keyboard.
    if (!enable && m_focused && m_manager) m_manager->SetFocus(nullptr);
    Invalidate();
    accessibility::Changed(*this, accessibility::Change::Enabled);
}

// Walks the m_parent chain; any hidden ancestor hides this control.
bool CControlUI::IsVisibleInTree() const {
    for (const CControlUI* c = this; c; c = c->m_parent)
        if (!c->IsVisible()) return false;
    return true;
}

bool CControlUI::IsEnabledInTree() const {
    for (const CControlUI* c = this; c; c = c->m_parent)
        if (!c->m_enabled) return false;
    return true;
}

void CControlUI::SetFocus() {
    if (m_manager) m_manager->SetFocus(this);
}

// True only when the control is visible and neither it nor any ancestor is disabled.
bool CControlUI::Activate() { return IsVisible() && IsEnabledInTree(); }

bool CControlUI::IsTabStop() const {
    // Scroll bars follow the focus and the keys of their container instead.
    return IsInteractive() && m_keyboardEnabled && GetClass() != "ScrollBar";
}

void CControlUI::AddCustomAttribute(std::string_view name, std::string_view value) {
    // Keys are lowercased, so lookups ignore case; adding the same name again overwrites the
    // value.
    m_customAttributes[ToLowerAscii(name)] = std::string(value);
}

std::string CControlUI::GetCustomAttribute(std::string_view name) const {
    auto it = m_customAttributes.find(ToLowerAscii(name));
    // A missing attribute and an empty value both come back as an empty string.
    return it == m_customAttributes.end() ? std::string() : it->second;
}

bool CControlUI::RemoveCustomAttribute(std::string_view name) {
    return m_customAttributes.erase(ToLowerAscii(name)) > 0;
}

// Colours that fail to parse become 0, which painting treats as none. "borderround" uses only cx
// of the parsed size. Any name not listed here becomes a custom attribute.
void CControlUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    if (is("name")) SetName(value);
    else if (is("text")) SetText(value);
    else if (is("tooltip")) SetToolTip(value);
    else if (is("userdata")) SetUserData(value);
    else if (is("resourcetext")) SetResourceText(ParseBool(value));
    else if (is("pos")) SetFloatPos(ParseRect(value));
    else if (is("float")) SetFloat(ParseBool(value));
    else if (is("width")) SetFixedWidth(ParseInt(value));
    else if (is("height")) SetFixedHeight(ParseInt(value));
    else if (is("minwidth")) SetMinWidth(ParseInt(value));
    else if (is("maxwidth")) SetMaxWidth(ParseInt(value));
    else if (is("minheight")) SetMinHeight(ParseInt(value));
    else if (is("maxheight")) SetMaxHeight(ParseInt(value));
    else if (is("padding")) SetPadding(ParseRect(value));
    else if (is("bkcolor") || is("bkcolor1")) SetBkColor(ParseColor(value).value_or(0));
    else if (is("bkcolor2")) SetBkColor2(ParseColor(value).value_or(0));
    else if (is("bkcolor3")) SetBkColor3(ParseColor(value).value_or(0));
    else if (is("bordercolor")) SetBorderColor(ParseColor(value).value_or(0));
    else if (is("focusbordercolor")) SetFocusBorderColor(ParseColor(value).value_or(0));
    else if (is("bordersize")) SetBorderSize(ParseInt(value));
    else if (is("borderround")) SetBorderRound(ParseSize(value).cx);
    else if (is("bkimage")) SetBkImage(value);
    else if (is("foreimage")) SetForeImage(value);
    else if (is("visible")) SetVisible(ParseBool(value));
    else if (is("enabled")) SetEnabled(ParseBool(value));
    else if (is("mouse")) SetMouseEnabled(ParseBool(value));
    else if (is("keyboard")) SetKeyboardEnabled(ParseBool(value));
    else AddCustomAttribute(name, value);
}

// Attributes apply in list order, so later ones win: "width" then "pos" ends with the width taken
// from pos, because SetFloatPos overwrites the fixed size.
void CControlUI::ApplyAttributeList(std::string_view list) {
    for (auto& [name, value] : ParseAttributeList(list)) SetAttribute(name, value);
}

// UIFIND_ENABLED checks only this control's own enabled flag, not its ancestors. A hit test needs
// the mouse enabled and the point inside m_rcItem. The base control has no children, so it returns
// itself.
CControlUI* CControlUI::FindControlAt(UiPoint pt, UINT flags) {
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) && (!m_mouseEnabled || !m_rcItem.Contains(pt))) return nullptr;
    return this;
}

void CControlUI::ForEach(const std::function<void(CControlUI&)>& fn) { fn(*this); }

// Nothing is queued without a manager or while hidden, and only m_rcItem is repainted.
void CControlUI::Invalidate() {
    if (m_manager && IsVisible()) m_manager->Invalidate(m_rcItem);
}

// Flags this control, then asks the manager for a layout pass and a whole-window repaint.
void CControlUI::NeedUpdate() {
    m_updateNeeded = true;
    if (m_manager) {
        m_manager->NeedUpdate();
        m_manager->Invalidate();
    }
}

// Size and position belong to the parent's layout, so the parent is flagged; a root control flags
// itself.
void CControlUI::NeedParentUpdate() {
    if (m_parent) m_parent->NeedUpdate();
    else NeedUpdate();
}

void CControlUI::DoPaint(CRenderContext& ctx, const UiRect& rcPaint) {
    // A control outside the dirty rectangle is skipped. The border is painted last so it lies over
    // the background, images and text.
    if (m_rcItem.Intersect(rcPaint).IsEmpty()) return;
    PaintBkColor(ctx);
    PaintBkImage(ctx);
    PaintStatusImage(ctx);
    ctx.SetTextOwner(this);
    PaintText(ctx);
    PaintBorder(ctx);
}

void CControlUI::PaintBkColor(CRenderContext& ctx) {
    // A bkcolor of 0 means no background; a second colour switches to a gradient that also uses
    // the third.
    if (m_bkColor == 0) return;
    if (m_bkColor2 != 0)
        ctx.DrawGradient(m_rcItem, m_bkColor, m_bkColor2, m_bkColor3, true, m_borderRound);
    else
        ctx.FillRoundRect(m_rcItem, m_borderRound, m_bkColor);
}

void CControlUI::PaintBkImage(CRenderContext& ctx) {
    if (!m_bkImage.empty()) ctx.DrawImage(m_rcItem, m_bkImage);
}

void CControlUI::PaintStatusImage(CRenderContext& ctx) {
    if (!m_foreImage.empty()) ctx.DrawImage(m_rcItem, m_foreImage);
}

void CControlUI::PaintText(CRenderContext&) {}

void CControlUI::PaintFocusRing(CRenderContext& ctx, const UiRect& rc, int radius) {
    ctx.DrawRect(rc, 2, theme::kFocusRing, radius);
}

void CControlUI::PaintBorder(CRenderContext& ctx) {
    // The focus border colour is used only while focused and when it is set. A size or colour of 0
    // draws nothing.
    ARGB color = (m_focused && m_focusBorderColor != 0) ? m_focusBorderColor : m_borderColor;
    if (m_borderSize > 0 && color != 0) ctx.DrawRect(m_rcItem, m_borderSize, color, m_borderRound);
}

void CControlUI::Event(TEventUI& event) {
    // Any OnEvent callback that returns false keeps DoEvent from running.
    if (OnEvent(event)) DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            // The flag drives the focus border colour, hence the repaint.
            m_focused = true;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_focused = false;
            Invalidate();
            return;
        case UIEVENT_MOUSEENTER:
            SendNotify(DUI_MSGTYPE_MOUSEENTER);
            return;
        case UIEVENT_MOUSELEAVE:
            SendNotify(DUI_MSGTYPE_MOUSELEAVE);
            return;
        case UIEVENT_SCROLLWHEEL:
        case UIEVENT_CONTEXTMENU:
            // Wheel and context menu belong to the nearest container that wants them.
            if (m_parent) m_parent->DoEvent(event);
            return;
        default:
            return;
    }
}

void CControlUI::SendNotify(std::string_view type, WPARAM wParam, LPARAM lParam, bool async) {
    // Without a manager the notification is dropped.
    if (m_manager) m_manager->SendNotify(this, type, wParam, lParam, async);
}

}  // namespace kit
