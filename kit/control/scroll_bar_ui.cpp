/*
 * Maps a scroll position in 0..range onto a thumb inside the bar and turns clicks and drags back
 * into positions. Input does not move the bar directly. Track clicks and drags compute a new
 * position and hand it to the owning container's SetScrollPos, and wheel events go to the
 * container too. Painting draws only the thumb, which is slimmer when idle.
 */
#include "kit/control/scroll_bar_ui.h"

#include <algorithm>

#include "kit/core/container_ui.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_theme.h"

namespace kit {
namespace {
constexpr int kMinThumb = 24;
}

// Starts hidden.
CScrollBarUI::CScrollBarUI(bool horizontal) : m_horizontal(horizontal) { m_visible = false; }

void* CScrollBarUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "ScrollBar")) return this;
    return CControlUI::GetInterface(name);
}

// Negative ranges become 0, and the position is pulled back inside the new range.
void CScrollBarUI::SetScrollRange(int range) {
    m_range = std::max(0, range);
    m_pos = std::clamp(m_pos, 0, m_range);
    Invalidate();
}

void CScrollBarUI::SetScrollPos(int pos) {
    m_pos = std::clamp(pos, 0, m_range);
    Invalidate();
}

void CScrollBarUI::SetAttribute(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "thumbcolor")) m_thumbColor = ParseColor(value).value_or(0);
    else if (EqualsNoCase(name, "thumbhotcolor")) m_thumbHotColor = ParseColor(value).value_or(0);
    else if (EqualsNoCase(name, "thumbimage")) m_thumbImage = value;
    else if (EqualsNoCase(name, "linesize")) SetLineSize(ParseInt(value));
    else CControlUI::SetAttribute(name, value);
}

UiRect CScrollBarUI::GetThumbRect() const {
    const int length = m_horizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight();
    if (length <= 0) return {};
    const int content = length + m_range;
    // Thumb length is length²/(length+range), at least 24px and at most the whole bar. A 200px bar
    // with range 600 gets a 50px thumb and travel 150, and position 300 puts the thumb at offset
    // 75. Range 0 makes the thumb fill the bar. The 64-bit products keep the math from overflowing
    // int.
    int thumb = std::max(kMinThumb, static_cast<int>(static_cast<long long>(length) * length / std::max(1, content)));
    thumb = std::min(thumb, length);
    const int travel = length - thumb;
    const int offset = m_range > 0 ? static_cast<int>(static_cast<long long>(travel) * m_pos / m_range) : 0;
    if (m_horizontal) return {m_rcItem.left + offset, m_rcItem.top, m_rcItem.left + offset + thumb, m_rcItem.bottom};
    return {m_rcItem.left, m_rcItem.top + offset, m_rcItem.right, m_rcItem.top + offset + thumb};
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    auto coord = [&](UiPoint p) { return m_horizontal ? p.x : p.y; };
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK: {
            UiRect thumb = GetThumbRect();
            if (!thumb.Contains(event.ptMouse)) {
                // Clicking the track pages towards the pointer.
                int page = m_horizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight();
                int before = m_horizontal ? thumb.left : thumb.top;
                int newPos = m_pos + (coord(event.ptMouse) < before ? -page : page);
                if (m_owner) {
                    UiSize p = m_owner->GetScrollPos();
                    m_owner->SetScrollPos(m_horizontal ? UiSize{newPos, p.cy} : UiSize{p.cx, newPos});
                }
                return;
            }
            // The press position and pointer are recorded so each move is computed from the press
            // rather than accumulated.
            m_dragging = true;
            m_dragStartMouse = coord(event.ptMouse);
            m_dragStartPos = m_pos;
            Invalidate();
            return;
        }
        case UIEVENT_MOUSEMOVE:
            if (m_dragging && m_owner) {
                UiRect thumb = GetThumbRect();
                int length = m_horizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight();
                int travel = length - (m_horizontal ? thumb.GetWidth() : thumb.GetHeight());
                // Zero travel means the thumb fills the bar, so there is nothing to drag, and the
                // return also avoids dividing by zero. Pixels scale by range/travel: with range
                // 600 and travel 150, a 30px move is 120 units.
                if (travel <= 0) return;
                int delta = coord(event.ptMouse) - m_dragStartMouse;
                int newPos = m_dragStartPos + static_cast<int>(static_cast<long long>(delta) * m_range / travel);
                UiSize p = m_owner->GetScrollPos();
                m_owner->SetScrollPos(m_horizontal ? UiSize{newPos, p.cy} : UiSize{p.cx, newPos});
            }
            return;
        // Ends a drag wherever the button is released.
        case UIEVENT_BUTTONUP:
            m_dragging = false;
            Invalidate();
            return;
        case UIEVENT_MOUSEENTER:
            m_hot = true;
            Invalidate();
            return;
        case UIEVENT_MOUSELEAVE:
            m_hot = false;
            Invalidate();
            return;
        case UIEVENT_SCROLLWHEEL:
            if (m_owner) m_owner->DoEvent(event);
            return;
        default:
            return;
    }
}

void CScrollBarUI::DoPaint(CRenderContext& ctx, const UiRect& rcPaint) {
    // Nothing is painted when there is nothing to scroll.
    if (m_rcItem.Intersect(rcPaint).IsEmpty() || m_range <= 0) return;
    UiRect thumb = GetThumbRect();
    if (!m_thumbImage.empty()) {
        ctx.DrawImage(thumb, m_thumbImage);
        return;
    }
    // Slim when idle, full width when the pointer is on it.
    const int inset = (m_hot || m_dragging) ? 1 : 3;
    if (m_horizontal) thumb.Deflate({0, inset, 0, 1});
    else thumb.Deflate({inset, 0, 1, 0});
    ARGB color = (m_hot || m_dragging) ? (m_thumbHotColor ? m_thumbHotColor : theme::kScrollThumbHot)
                                       : (m_thumbColor ? m_thumbColor : theme::kScrollThumb);
    int radius = (m_horizontal ? thumb.GetHeight() : thumb.GetWidth()) / 2;
    ctx.FillRoundRect(thumb, radius, color);
}

}  // namespace kit
