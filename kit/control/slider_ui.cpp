/*
 * A progress bar the user can set: a thumb sits on the track at the current value, and presses,
 * drags, the wheel and arrow keys change the value. TrackRect, GetThumbRect and ValueAt share one
 * mapping, so the thumb's pixel position reads back as its value. While dragging, each change
 * raises "valuechanging", and "valuechanged" follows the release or a wheel or key step. Values
 * taken from the pointer snap to the step grid.
 */
#include "kit/control/slider_ui.h"

#include <algorithm>

#include "kit/control/button_ui.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_messages.h"
#include "kit/core/ui_theme.h"

namespace kit {

CSliderUI::CSliderUI() = default;

void* CSliderUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Slider")) return this;
    return CProgressUI::GetInterface(name);
}

UiRect CSliderUI::TrackRect() const {
    // The thumb's centre travels between half a thumb from either end.
    UiRect r = m_rcItem;
    if (m_horizontal) {
        r.left += m_thumbSize.cx / 2;
        // The odd pixel goes to the far end: a 15px thumb insets the left by 7 and the right by 8.
        r.right -= m_thumbSize.cx - m_thumbSize.cx / 2;
    } else {
        r.top += m_thumbSize.cy / 2;
        r.bottom -= m_thumbSize.cy - m_thumbSize.cy / 2;
    }
    return r;
}

UiRect CSliderUI::GetThumbRect() const {
    UiRect track = TrackRect();
    const int span = std::max(1, m_max - m_min);
    const long long part = m_value - m_min;
    if (m_horizontal) {
        // The thumb centre sits on the track at the value's share of its width, and the thumb is
        // centred across the bar. Vertical sliders measure up from the bottom.
        int cx = track.left + static_cast<int>(track.GetWidth() * part / span);
        int top = m_rcItem.top + (m_rcItem.GetHeight() - m_thumbSize.cy) / 2;
        return {cx - m_thumbSize.cx / 2, top, cx - m_thumbSize.cx / 2 + m_thumbSize.cx, top + m_thumbSize.cy};
    }
    int cy = track.bottom - static_cast<int>(track.GetHeight() * part / span);
    int left = m_rcItem.left + (m_rcItem.GetWidth() - m_thumbSize.cx) / 2;
    return {left, cy - m_thumbSize.cy / 2, left + m_thumbSize.cx, cy - m_thumbSize.cy / 2 + m_thumbSize.cy};
}

int CSliderUI::ValueAt(UiPoint pt) const {
    UiRect track = TrackRect();
    const int span = m_max - m_min;
    double fraction;
    // A zero-size track reads as the minimum. The fraction is clamped, so points past either end
    // give min or max.
    if (m_horizontal) fraction = track.GetWidth() > 0 ? double(pt.x - track.left) / track.GetWidth() : 0;
    else fraction = track.GetHeight() > 0 ? double(track.bottom - pt.y) / track.GetHeight() : 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Adding 0.5 rounds to the nearest value instead of truncating.
    int value = m_min + static_cast<int>(fraction * span + 0.5);
    // Snap to the step grid so the values are the ones the step allows.
    if (m_step > 1) value = m_min + (value - m_min + m_step / 2) / m_step * m_step;
    // Clamping is still needed after snapping: with 0..13 and step 5, a raw 13 snaps to 15 and
    // comes back as 13.
    return std::clamp(value, m_min, m_max);
}

// Notifies only if SetValue's clamping left a real change, so pressing End at the maximum raises
// nothing.
void CSliderUI::ChangeValue(int value) {
    const int before = m_value;
    SetValue(value);
    if (m_value != before) SendNotify(DUI_MSGTYPE_VALUECHANGED);
}

void CSliderUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    if (is("step")) SetChangeStep(ParseInt(value));
    else if (is("thumbsize")) SetThumbSize(ParseSize(value));
    else if (is("thumbimage")) m_thumbImage = value;
    else if (is("thumbhotimage")) m_thumbHotImage = value;
    else if (is("thumbpushedimage")) m_thumbPushedImage = value;
    else CProgressUI::SetAttribute(name, value);
}

void CSliderUI::DoEvent(TEventUI& event) {
    const bool enabled = IsEnabledInTree();
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (!enabled) return;
            m_valueAtPress = m_value;
            // The pushed state selects the pushed thumb image. A disabled slider ignores the press
            // and does not pass it on.
            m_thumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
            m_dragging = true;
            // A press on the thumb itself keeps the value, so grabbing the thumb off centre does
            // not make it jump.
            if (!GetThumbRect().Contains(event.ptMouse)) {
                // A click on the track jumps there and keeps dragging from there.
                int v = ValueAt(event.ptMouse);
                if (v != m_value) {
                    SetValue(v);
                    SendNotify(DUI_MSGTYPE_VALUECHANGING);
                }
            }
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_dragging) {
                int v = ValueAt(event.ptMouse);
                if (v != m_value) {
                    SetValue(v);
                    SendNotify(DUI_MSGTYPE_VALUECHANGING);
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_dragging) {
                m_dragging = false;
                m_thumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
                // The value is read again from the release point when both of its coordinates are
                // non-negative. "valuechanged" is sent at the end of every drag, also when the
                // value did not move.
                if (event.ptMouse.x >= 0 && event.ptMouse.y >= 0) SetValue(ValueAt(event.ptMouse));
                Invalidate();
                SendNotify(DUI_MSGTYPE_VALUECHANGED);
            }
            return;
        case UIEVENT_SCROLLWHEEL:
            if (!enabled) break;
            // Wheel data of 0 steps up and any other value steps down. The notification is sent
            // whether or not clamping let the value change.
            SetValue(m_value + (event.wParam == 0 ? m_step : -m_step));
            SendNotify(DUI_MSGTYPE_VALUECHANGED);
            return;
        case UIEVENT_KEYDOWN:
            if (!enabled) break;
            if (event.chKey == VK_RIGHT || event.chKey == VK_UP || event.chKey == VK_LEFT || event.chKey == VK_DOWN ||
                event.chKey == VK_HOME || event.chKey == VK_END) {
                int v = m_value;
                // Right and Up increase the value, Left and Down decrease it, and Home and End
                // jump to the bounds. Other keys go on to the progress bar's handling.
                if (event.chKey == VK_RIGHT || event.chKey == VK_UP) v += m_step;
                else if (event.chKey == VK_LEFT || event.chKey == VK_DOWN) v -= m_step;
                else if (event.chKey == VK_HOME) v = m_min;
                else v = m_max;
                ChangeValue(v);
                return;
            }
            break;
        case UIEVENT_MOUSEENTER:
            // Hover changes still reach the base handler, unlike presses and drags.
            m_thumbState |= UISTATE_HOT;
            Invalidate();
            break;
        case UIEVENT_MOUSELEAVE:
            m_thumbState &= ~UISTATE_HOT;
            Invalidate();
            break;
        default:
            break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::PaintStatusImage(CRenderContext& ctx) {
    const bool enabled = IsEnabledInTree();
    // With images, the progress bar's image painting is reused. Otherwise a 4px track is drawn
    // along TrackRect, so the fill ends at the thumb centre.
    if (!m_foreImage.empty() || !m_bkImage.empty()) {
        CProgressUI::PaintStatusImage(ctx);
    } else {
        const int thickness = 4;
        UiRect track = TrackRect();
        if (m_horizontal) {
            track.top = m_rcItem.top + (m_rcItem.GetHeight() - thickness) / 2;
            track.bottom = track.top + thickness;
        } else {
            track.left = m_rcItem.left + (m_rcItem.GetWidth() - thickness) / 2;
            track.right = track.left + thickness;
        }
        ctx.FillRoundRect(track, thickness / 2, theme::kTrack);
        UiRect f = FilledRect(track);
        if (!f.IsEmpty()) ctx.FillRoundRect(f, thickness / 2, enabled ? theme::kAccent : theme::kTextDisabled);
    }
    UiRect thumb = GetThumbRect();
    const std::string* image = &m_thumbImage;
    // The image is chosen as pushed, then hot, then plain. An empty choice falls through to the
    // drawn thumb.
    if ((m_thumbState & UISTATE_PUSHED) && !m_thumbPushedImage.empty()) image = &m_thumbPushedImage;
    else if ((m_thumbState & UISTATE_HOT) && !m_thumbHotImage.empty()) image = &m_thumbHotImage;
    // The ring is drawn before the thumb so that the thumb covers its inner part.
    if (m_focused && enabled) {
        UiRect ring = thumb;
        ring.Deflate({-3, -3, -3, -3});
        PaintFocusRing(ctx, ring, ring.GetWidth() / 2);
    }
    if (!image->empty()) {
        ctx.DrawImage(thumb, *image);
        return;
    }
    const bool active = enabled && (m_thumbState & (UISTATE_HOT | UISTATE_PUSHED));
    ctx.FillEllipse(thumb, enabled ? theme::kText : theme::kTextDisabled);
    UiRect core = thumb;
    // The inner disc shrinks by 4px per side while hot or pushed and by 5px otherwise, so a 16px
    // thumb shows an 8px or 6px core.
    int d = active ? 4 : 5;
    core.Deflate({d, d, d, d});
    ctx.FillEllipse(core, enabled ? (active ? theme::kAccentHot : theme::kAccent) : theme::kSurfaceDisabled);
}

}  // namespace kit
