/*
 * Implements a clickable label. DoEvent keeps pushed, captured and hot bits in m_buttonState, and
 * a release inside the button after a press calls Activate, which sends a click notification.
 * Painting reads the same bits. Without a normal image, background image or background colour,
 * PaintDefaultButton draws a themed button; otherwise the state picks an image slot, and text and
 * background colours are chosen in a similar order. Layout attributes map onto setters and fields,
 * and unknown names go to CLabelUI.
 */
#include "kit/control/button_ui.h"

#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_messages.h"
#include "kit/core/ui_theme.h"

namespace kit {

// By default the text is one line, centred both ways.
CButtonUI::CButtonUI() { m_textStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

void* CButtonUI::GetInterface(std::string_view name) {
    // Matched without regard to case; any other name is left to CLabelUI.
    if (EqualsNoCase(name, "Button")) return this;
    return CLabelUI::GetInterface(name);
}

bool CButtonUI::Activate() {
    // No click is sent when the base class refuses activation.
    if (!CControlUI::Activate()) return false;
    SendNotify(DUI_MSGTYPE_CLICK);
    return true;
}

// Each image setter repaints so that the new image shows at once.
void CButtonUI::SetNormalImage(std::string_view image) {
    m_normalImage = image;
    Invalidate();
}
void CButtonUI::SetHotImage(std::string_view image) {
    m_hotImage = image;
    Invalidate();
}
void CButtonUI::SetPushedImage(std::string_view image) {
    m_pushedImage = image;
    Invalidate();
}
void CButtonUI::SetFocusedImage(std::string_view image) {
    m_focusedImage = image;
    Invalidate();
}
void CButtonUI::SetDisabledImage(std::string_view image) {
    m_disabledImage = image;
    Invalidate();
}

void CButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    // A colour that fails to parse becomes 0, which the paint code treats as unset, so that state
    // falls back to the plain colour.
    if (is("normalimage")) SetNormalImage(value);
    else if (is("hotimage")) SetHotImage(value);
    else if (is("pushedimage")) SetPushedImage(value);
    else if (is("focusedimage")) SetFocusedImage(value);
    else if (is("disabledimage")) SetDisabledImage(value);
    else if (is("hotforeimage")) m_hotForeImage = value;
    else if (is("hottextcolor")) SetHotTextColor(ParseColor(value).value_or(0));
    else if (is("pushedtextcolor")) SetPushedTextColor(ParseColor(value).value_or(0));
    else if (is("focusedtextcolor")) SetFocusedTextColor(ParseColor(value).value_or(0));
    else if (is("hotbkcolor")) SetHotBkColor(ParseColor(value).value_or(0));
    else if (is("pushedbkcolor")) SetPushedBkColor(ParseColor(value).value_or(0));
    else if (is("accent")) m_accent = ParseBool(value);
    else if (is("flat")) m_flat = ParseBool(value);
    else CLabelUI::SetAttribute(name, value);
}

void CButtonUI::DoEvent(TEventUI& event) {
    // With mouse input off, events strictly between MOUSEENTER and CONTEXTMENU in the enum go to
    // the parent instead.
    if (!IsMouseEnabled() && event.Type > UIEVENT_MOUSEENTER && event.Type < UIEVENT_CONTEXTMENU) {
        if (m_parent) m_parent->DoEvent(event);
        return;
    }
    const bool enabled = IsEnabledInTree();
    switch (event.Type) {
        // Press, move and release return here without reaching CLabelUI.
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            // A press counts only when enabled and inside the item's rectangle; the captured bit
            // lets later moves and the release be tracked.
            if (enabled && m_rcItem.Contains(event.ptMouse)) {
                m_buttonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // While captured, dragging out drops the pushed look and dragging back restores it,
            // repainting only on a change.
            if (m_buttonState & UISTATE_CAPTURED) {
                UINT old = m_buttonState;
                if (m_rcItem.Contains(event.ptMouse)) m_buttonState |= UISTATE_PUSHED;
                else m_buttonState &= ~UISTATE_PUSHED;
                if (old != m_buttonState) Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_buttonState & UISTATE_CAPTURED) {
                m_buttonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                // Activate fires only if the pointer is still inside, so dragging off before
                // release cancels the click.
                if (m_rcItem.Contains(event.ptMouse)) Activate();
            }
            return;
        case UIEVENT_KEYDOWN:
            // Space or Return activates; other keys go on to CLabelUI.
            if (enabled && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case UIEVENT_MOUSEENTER:
            if (enabled) {
                m_buttonState |= UISTATE_HOT;
                Invalidate();
            }
            break;
        case UIEVENT_MOUSELEAVE:
            // Hot is cleared even when disabled, so a button disabled under the pointer does not
            // stay hot.
            m_buttonState &= ~UISTATE_HOT;
            Invalidate();
            break;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

// Checked in order: pushed, hot, focused, then accent text for an accent button with the default
// look and no text colour of its own. A state whose colour is 0 is skipped, and disabled buttons
// use the label's colour.
ARGB CButtonUI::CurrentTextColor() const {
    if (IsEnabledInTree()) {
        if ((m_buttonState & UISTATE_PUSHED) && m_pushedTextColor) return m_pushedTextColor;
        if ((m_buttonState & UISTATE_HOT) && m_hotTextColor) return m_hotTextColor;
        if (m_focused && m_focusedTextColor) return m_focusedTextColor;
        if (m_accent && !m_textColor && UsesDefaultLook()) return theme::kAccentText;
    }
    return CLabelUI::CurrentTextColor();
}

bool CButtonUI::UsesDefaultLook() const {
    // Any normal image, background image or background colour turns off the themed drawing.
    return m_normalImage.empty() && m_bkImage.empty() && m_bkColor == 0;
}

void CButtonUI::PaintBkColor(CRenderContext& ctx) {
    if (IsEnabledInTree()) {
        // When enabled, the pushed or hot colour replaces the label's background only if it is
        // set.
        if ((m_buttonState & UISTATE_PUSHED) && m_pushedBkColor) {
            ctx.FillRoundRect(m_rcItem, m_borderRound, m_pushedBkColor);
            return;
        }
        if ((m_buttonState & UISTATE_HOT) && m_hotBkColor) {
            ctx.FillRoundRect(m_rcItem, m_borderRound, m_hotBkColor);
            return;
        }
    } else if (m_bkColor != 0) {
        // A coloured button that cannot be pressed goes grey as a whole, so
        // that its grey text stays readable.
        ctx.FillRoundRect(m_rcItem, m_borderRound, theme::kSurfaceDisabled);
        // The one-pixel theme border is drawn only when the button has no border size of its own.
        if (m_borderSize == 0) ctx.DrawRect(m_rcItem, 1, theme::kBorder, m_borderRound);
        return;
    }
    CLabelUI::PaintBkColor(ctx);
}

void CButtonUI::PaintDefaultButton(CRenderContext& ctx, const UiRect& rc, bool selected) {
    const bool enabled = IsEnabledInTree();
    const bool pushed = enabled && (m_buttonState & UISTATE_PUSHED);
    const bool hot = enabled && (m_buttonState & UISTATE_HOT);
    // A zero corner round falls back to the theme radius.
    const int radius = m_borderRound ? m_borderRound : theme::kRadius;
    ARGB fill;
    // A flat enabled button under the pointer gets the hot surface, while at rest its fill is 0
    // and nothing is filled.
    if (!enabled) fill = theme::kSurfaceDisabled;
    else if (m_accent || selected) fill = pushed ? theme::kAccentPushed : hot ? theme::kAccentHot : theme::kAccent;
    else if (m_flat) fill = pushed ? theme::kSurfacePushed : hot ? theme::kSurfaceHot : 0;
    else fill = pushed ? theme::kSurfacePushed : hot ? theme::kSurfaceHot : theme::kSurface;
    if (fill) ctx.FillRoundRect(rc, radius, fill);
    // Only the plain style (not flat, accent or selected) gets the theme border, which brightens
    // when hot.
    if (!m_flat && !m_accent && !selected && m_borderSize == 0)
        ctx.DrawRect(rc, 1, hot ? theme::kBorderHot : theme::kBorder, radius);
    if (m_focused && enabled) {
        UiRect ring = rc;
        // The focus ring sits one pixel inside the face.
        ring.Deflate({1, 1, 1, 1});
        PaintFocusRing(ctx, ring, radius);
    }
}

void CButtonUI::PaintStatusImage(CRenderContext& ctx) {
    const bool enabled = IsEnabledInTree();
    if (UsesDefaultLook()) {
        PaintDefaultButton(ctx, m_rcItem, false);
    } else {
        // The first set image wins in the order disabled, pushed, hot, focused; the normal image
        // is used when none of these applies.
        const std::string* image = &m_normalImage;
        if (!enabled && !m_disabledImage.empty()) image = &m_disabledImage;
        else if (enabled && (m_buttonState & UISTATE_PUSHED) && !m_pushedImage.empty()) image = &m_pushedImage;
        else if (enabled && (m_buttonState & UISTATE_HOT) && !m_hotImage.empty()) image = &m_hotImage;
        else if (m_focused && !m_focusedImage.empty()) image = &m_focusedImage;
        if (!image->empty()) ctx.DrawImage(m_rcItem, *image);
        // Without an image of its own for the focus, the ring shows it.
        if (m_focused && enabled && m_focusedImage.empty()) PaintFocusRing(ctx, m_rcItem, m_borderRound);
    }
    // While hovered, a hot fore image is drawn in place of the plain fore image.
    if (enabled && (m_buttonState & UISTATE_HOT) && !m_hotForeImage.empty()) ctx.DrawImage(m_rcItem, m_hotForeImage);
    else if (!m_foreImage.empty()) ctx.DrawImage(m_rcItem, m_foreImage);
}

}  // namespace kit
