/*
 * Holds an integer value clamped between a minimum and a maximum and paints the filled share of
 * the bar, left to right when horizontal and bottom to top otherwise. FilledRect turns the value
 * into a rectangle that all three paint paths use: a clipped fore image, a flat fill over a custom
 * background, or the default thin track.
 */
#include "kit/control/progress_ui.h"

#include <algorithm>

#include "kit/core/accessibility.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_theme.h"

namespace kit {

CProgressUI::CProgressUI() { m_textStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER; }

void* CProgressUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Progress")) return this;
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) {
    m_horizontal = horizontal;
    Invalidate();
}

// Keeps min at or below max by moving the other bound. With 0..100 and value 40, SetMinValue(150)
// gives 150..150 and value 150; SetMaxValue mirrors this.
void CProgressUI::SetMinValue(int min) {
    m_min = min;
    if (m_max < m_min) m_max = m_min;
    m_value = std::clamp(m_value, m_min, m_max);
    Invalidate();
}

void CProgressUI::SetMaxValue(int max) {
    m_max = max;
    if (m_min > m_max) m_min = m_max;
    m_value = std::clamp(m_value, m_min, m_max);
    Invalidate();
}

void CProgressUI::SetValue(int value) {
    value = std::clamp(value, m_min, m_max);
    // If clamping leaves the value unchanged, the repaint and the accessibility change are
    // skipped.
    if (value == m_value) return;
    m_value = value;
    Invalidate();
    accessibility::Changed(*this, accessibility::Change::Value);
}

void CProgressUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    if (is("hor")) SetHorizontal(ParseBool(value));
    else if (is("min")) SetMinValue(ParseInt(value));
    else if (is("max")) SetMaxValue(ParseInt(value));
    else if (is("value")) SetValue(ParseInt(value));
    else if (is("forecolor")) m_foreColor = ParseColor(value).value_or(0);
    else CLabelUI::SetAttribute(name, value);
}

UiRect CProgressUI::FilledRect(const UiRect& rc) const {
    // A span of at least 1 avoids dividing by zero when min equals max, and the fill is then
    // empty. part is 64-bit so the product with the size cannot overflow int. Example: 200px wide,
    // 0..100, value 25 gives right = left + 50.
    const int span = std::max(1, m_max - m_min);
    const long long part = m_value - m_min;
    UiRect f = rc;
    if (m_horizontal) f.right = rc.left + static_cast<int>(rc.GetWidth() * part / span);
    else f.top = rc.bottom - static_cast<int>(rc.GetHeight() * part / span);
    return f;
}

void CProgressUI::PaintStatusImage(CRenderContext& ctx) {
    const bool enabled = IsEnabledInTree();
    if (!m_foreImage.empty()) {
        // The fore image is revealed up to the value, not squeezed.
        UiRect f = FilledRect(m_rcItem);
        if (f.IsEmpty()) return;
        ctx.PushClip(f);
        ctx.DrawImage(m_rcItem, m_foreImage);
        ctx.PopClip();
        return;
    }
    // With a custom background image or color, the fill spans the full item and takes forecolor or
    // the accent.
    if (!m_bkImage.empty() || m_bkColor != 0) {
        UiRect f = FilledRect(m_rcItem);
        ctx.FillRoundRect(f, m_borderRound, m_foreColor ? m_foreColor : theme::kAccent);
        return;
    }
    // Default look: a thin rounded track with the accent fill.
    const int thickness = 6;
    UiRect track = m_rcItem;
    if (m_horizontal) {
        track.top = m_rcItem.top + (m_rcItem.GetHeight() - thickness) / 2;
        track.bottom = track.top + thickness;
    } else {
        track.left = m_rcItem.left + (m_rcItem.GetWidth() - thickness) / 2;
        track.right = track.left + thickness;
    }
    ctx.FillRoundRect(track, thickness / 2, theme::kTrack);
    UiRect f = FilledRect(track);
    if (!f.IsEmpty())
        ctx.FillRoundRect(f, thickness / 2, enabled ? (m_foreColor ? m_foreColor : theme::kAccent) : theme::kTextDisabled);
}

}  // namespace kit
