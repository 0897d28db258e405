/*
 * Implements CLabelUI's style setters, its attribute parsing and its text painting, plus CTextUI,
 * which differs only in its starting style. Each setter stores its value and invalidates, so the
 * next paint uses it; SetAutoCalcWidth instead asks the parent for a new layout, because it
 * changes the estimated width. Painting goes from PaintText to CurrentTextColor for the colour and
 * then to DrawTextIn, which subtracts the padding and passes the style flags to the render
 * context.
 */
#include "kit/control/label_ui.h"

#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"

namespace kit {

CLabelUI::CLabelUI() : m_textStyle(DT_VCENTER | DT_SINGLELINE) {}

void* CLabelUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Label")) return this;
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(UINT style) {
    m_textStyle = style;
    Invalidate();
}
void CLabelUI::SetTextColor(ARGB c) {
    m_textColor = c;
    Invalidate();
}
void CLabelUI::SetDisabledTextColor(ARGB c) {
    m_disabledTextColor = c;
    Invalidate();
}
void CLabelUI::SetFont(int index) {
    m_font = index;
    Invalidate();
}
void CLabelUI::SetTextPadding(UiRect rc) {
    m_rcTextPadding = rc;
    Invalidate();
}
void CLabelUI::SetAutoCalcWidth(bool on) {
    m_autoCalcWidth = on;
    NeedParentUpdate();
}

UiSize CLabelUI::EstimateSize(UiSize available) {
    // Starts from the fixed size. With autocalcwidth and a manager, the width becomes the measured
    // text width plus the left and right padding: text 80 wide with padding 4 and 6 gives 90. The
    // height stays fixed and the available size is not used.
    UiSize sz = m_cxyFixed;
    if (m_autoCalcWidth && m_manager) {
        UiSize text = m_manager->MeasureText(GetText(), m_font);
        sz.cx = text.cx + m_rcTextPadding.left + m_rcTextPadding.right;
    }
    (void)available;
    return sz;
}

void CLabelUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    if (is("align")) {
        // The horizontal bits are cleared and chosen again by substring: "center" sets DT_CENTER,
        // "right" sets DT_RIGHT, and anything else leaves them clear. "vcenter" also contains
        // "center". The vertical words are applied in the order top, bottom, vcenter, so "bottom
        // vcenter" ends up vertically centred.
        m_textStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (value.find("center") != std::string_view::npos) m_textStyle |= DT_CENTER;
        else if (value.find("right") != std::string_view::npos) m_textStyle |= DT_RIGHT;
        if (value.find("top") != std::string_view::npos) m_textStyle &= ~(DT_VCENTER | DT_BOTTOM);
        if (value.find("bottom") != std::string_view::npos) m_textStyle = (m_textStyle & ~DT_VCENTER) | DT_BOTTOM;
        if (value.find("vcenter") != std::string_view::npos) m_textStyle = (m_textStyle & ~DT_BOTTOM) | DT_VCENTER;
        Invalidate();
    } else if (is("valign")) {
        // valign replaces the vertical bits; any value other than vcenter, center or bottom leaves
        // both clear, which puts the text at the top.
        m_textStyle &= ~(DT_VCENTER | DT_BOTTOM);
        if (EqualsNoCase(value, "vcenter") || EqualsNoCase(value, "center")) m_textStyle |= DT_VCENTER;
        else if (EqualsNoCase(value, "bottom")) m_textStyle |= DT_BOTTOM;
        Invalidate();
    } else if (is("endellipsis")) {
        if (ParseBool(value)) m_textStyle |= DT_END_ELLIPSIS;
        else m_textStyle &= ~DT_END_ELLIPSIS;
    } else if (is("wordbreak") || is("multiline")) {
        // Wrapping and single-line mode are kept exclusive: turning wordbreak on drops
        // DT_SINGLELINE, and turning it off restores it.
        if (ParseBool(value)) m_textStyle = (m_textStyle & ~DT_SINGLELINE) | DT_WORDBREAK;
        else m_textStyle = (m_textStyle & ~DT_WORDBREAK) | DT_SINGLELINE;
    } else if (is("textcolor")) {
        // An unparsable colour becomes 0, which CurrentTextColor treats as unset and replaces with
        // a default.
        SetTextColor(ParseColor(value).value_or(0));
    } else if (is("disabledtextcolor")) {
        SetDisabledTextColor(ParseColor(value).value_or(0));
    } else if (is("font")) {
        SetFont(ParseInt(value));
    } else if (is("textpadding")) {
        SetTextPadding(ParseRect(value));
    } else if (is("autocalcwidth")) {
        SetAutoCalcWidth(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

ARGB CLabelUI::CurrentTextColor() const {
    // A colour of 0 means unset. In a disabled tree the order is the disabled colour, then the
    // manager's default disabled colour, then a built-in constant when there is no manager.
    // Enabled text follows the same order with the normal colour.
    if (!IsEnabledInTree()) {
        if (m_disabledTextColor) return m_disabledTextColor;
        return m_manager ? m_manager->GetDefaultDisabledColor() : 0xFF6B7080u;
    }
    if (m_textColor) return m_textColor;
    return m_manager ? m_manager->GetDefaultFontColor() : 0xFFE6E8EEu;
}

void CLabelUI::DrawTextIn(CRenderContext& ctx, const UiRect& rc, ARGB color) {
    UiRect text = rc;
    text.Deflate(m_rcTextPadding);
    ctx.DrawText(text, GetText(), color, m_font, m_textStyle);
}

void CLabelUI::PaintText(CRenderContext& ctx) {
    // The emptiness check reads m_text directly, while drawing goes through GetText(), which
    // derived classes such as CEditUI override.
    if (m_text.empty()) return;
    DrawTextIn(ctx, m_rcItem, CurrentTextColor());
}

// Replaces the whole style, so neither DT_SINGLELINE nor DT_VCENTER is set and the text wraps from
// the top.
CTextUI::CTextUI() { m_textStyle = DT_WORDBREAK; }

void* CTextUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Text")) return this;
    return CLabelUI::GetInterface(name);
}

}  // namespace kit
