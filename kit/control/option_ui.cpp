/*
 * Options are buttons with a persistent selected flag. When a group name is set, the paint manager
 * keeps a list of the group's members, and selecting one member clears the flag of every other
 * member. Membership is registered in SetManager or SetGroup and dropped in the destructor or on a
 * group change, so the manager's list follows both the attached manager and the current name.
 * Activate toggles an ungrouped option and selects a grouped one, and Selected does the group
 * clearing and the notification. The paint overrides choose between selected images, the radio dot
 * or check box drawn by the default look, and the button look.
 */
#include "kit/control/option_ui.h"

#include "kit/core/accessibility.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_theme.h"

namespace kit {

COptionUI::COptionUI() { m_textStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT; }

// Unregisters so the manager's group list does not keep a pointer to this option once it is
// destroyed.
COptionUI::~COptionUI() {
    if (m_manager && !m_group.empty()) m_manager->RemoveOptionGroup(m_group, this);
}

void* COptionUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Option")) return this;
    return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    CButtonUI::SetManager(manager, parent, init);
    if (manager && !m_group.empty()) {
        manager->AddOptionGroup(m_group, this);
        if (m_selected) Selected(true, false);  // the last selected member of a layout wins
    }
}

// Leaves the old group before joining the new one. An empty name means no group, so the option
// toggles on its own from then on. If the option is already selected, joining reruns Selected
// without an event to clear the group's other members.
void COptionUI::SetGroup(std::string_view group) {
    if (group == m_group) return;
    if (m_manager && !m_group.empty()) m_manager->RemoveOptionGroup(m_group, this);
    m_group = group;
    if (m_manager && !m_group.empty()) {
        m_manager->AddOptionGroup(m_group, this);
        if (m_selected) Selected(true, false);
    }
}

// The click notification is sent before the selection changes. Clicking a grouped option that is
// already selected leaves it selected, while an ungrouped one flips.
bool COptionUI::Activate() {
    if (!CControlUI::Activate()) return false;
    SendNotify(DUI_MSGTYPE_CLICK);
    if (!m_group.empty()) Selected(true);
    else Selected(!m_selected);
    return true;
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
    const bool changed = m_selected != selected;
    // An unchanged selection in a group still enforces exclusivity (a group
    // joined late), but raises nothing.
    if (!changed && (!selected || m_group.empty() || !m_manager)) return;
    m_selected = selected;
    Invalidate();
    if (changed) accessibility::Changed(*this, accessibility::Change::Checked);
    // For example, with A selected in group "g", B.Selected(true) sets B and clears A. A gets an
    // accessibility change but no "selectchanged", and "selectchanged" comes from B only.
    // B.Selected(false) would just clear B and raise nothing.
    if (!m_group.empty() && m_manager) {
        if (!m_selected) return;
        for (CControlUI* other : m_manager->GetOptionGroup(m_group)) {
            if (other == this) continue;
            // Members are reached through GetInterface("Option"), so check boxes in the same group
            // are cleared too. Members without that interface are skipped.
            if (auto* option = static_cast<COptionUI*>(other->GetInterface("Option")); option && option->m_selected) {
                option->m_selected = false;
                option->Invalidate();
                accessibility::Changed(*option, accessibility::Change::Checked);
            }
        }
        if (triggerEvent && changed) SendNotify(DUI_MSGTYPE_SELECTCHANGED);
        return;
    }
    // Reached for ungrouped options, or for grouped ones with no manager yet. Here changed is
    // always true, because the early return already caught the unchanged cases.
    if (triggerEvent) SendNotify(DUI_MSGTYPE_SELECTCHANGED);
}

void COptionUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    // Names compare case-insensitively. Colors that fail to parse become 0, which the paint code
    // treats as unset. "selected" is applied without raising an event.
    if (is("group")) SetGroup(value);
    else if (is("selected")) Selected(ParseBool(value), false);
    else if (is("selectedimage")) SetSelectedImage(value);
    else if (is("selectedhotimage")) SetSelectedHotImage(value);
    else if (is("selectedpushedimage")) m_selectedPushedImage = value;
    else if (is("selectedforeimage")) m_selectedForeImage = value;
    else if (is("selectedtextcolor")) SetSelectedTextColor(ParseColor(value).value_or(0));
    else if (is("selectedbkcolor")) SetSelectedBkColor(ParseColor(value).value_or(0));
    else if (is("buttonstyle")) {
        // The button look centres the text; otherwise it is left aligned.
        m_buttonLook = ParseBool(value);
        m_textStyle = (m_textStyle & ~(DT_LEFT | DT_RIGHT)) | (m_buttonLook ? DT_CENTER : DT_LEFT);
    } else CButtonUI::SetAttribute(name, value);
}

ARGB COptionUI::CurrentTextColor() const {
    // Precedence is an explicit selected text color, then the accent text used on a selected
    // default-look button with no text color of its own, then the button's usual color. Disabled
    // options fall through to the base.
    if (m_selected && m_selectedTextColor && IsEnabledInTree()) return m_selectedTextColor;
    if (m_selected && m_buttonLook && UsesDefaultLook() && !m_textColor && IsEnabledInTree()) return theme::kAccentText;
    return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(CRenderContext& ctx) {
    // A selected background color replaces the base background entirely rather than painting over
    // it.
    if (m_selected && m_selectedBkColor) {
        ctx.FillRoundRect(m_rcItem, m_borderRound, m_selectedBkColor);
        return;
    }
    CButtonUI::PaintBkColor(ctx);
}

int COptionUI::IndicatorWidth() const {
    // Returns 16 only for the default radio or check look. Custom looks, a selected image or the
    // button look draw no indicator, so the text keeps the full width.
    if (!UsesDefaultLook() || m_buttonLook || !m_selectedImage.empty()) return 0;
    return 16;
}

void COptionUI::PaintIndicator(CRenderContext& ctx, const UiRect& box) {
    const bool enabled = IsEnabledInTree();
    const bool hot = enabled && (m_buttonState & UISTATE_HOT);
    ctx.FillEllipse(box, enabled ? (hot ? theme::kSurfaceHot : theme::kSurface) : theme::kSurfaceDisabled);
    // A radius of half the width makes the 1px border a circle. The border turns to the accent
    // only while the option is selected and enabled.
    ctx.DrawRect(box, 1, m_selected && enabled ? theme::kAccent : (hot ? theme::kBorderHot : theme::kBorder), box.GetWidth() / 2);
    if (m_selected) {
        UiRect dot = box;
        // Deflating by 4 on each side leaves an 8px dot in the 16px box.
        dot.Deflate({4, 4, 4, 4});
        ctx.FillEllipse(dot, enabled ? theme::kAccent : theme::kTextDisabled);
    }
}

void COptionUI::PaintStatusImage(CRenderContext& ctx) {
    const bool enabled = IsEnabledInTree();
    if (m_selected && !m_selectedImage.empty()) {
        // A selected image takes over all painting. Pushed beats hot, and each falls back to the
        // plain selected image when it is not set. The fore image is laid on top.
        const std::string* image = &m_selectedImage;
        if (enabled && (m_buttonState & UISTATE_PUSHED) && !m_selectedPushedImage.empty()) image = &m_selectedPushedImage;
        else if (enabled && (m_buttonState & UISTATE_HOT) && !m_selectedHotImage.empty()) image = &m_selectedHotImage;
        ctx.DrawImage(m_rcItem, *image);
        if (!m_selectedForeImage.empty()) ctx.DrawImage(m_rcItem, m_selectedForeImage);
        if (m_focused && enabled) PaintFocusRing(ctx, m_rcItem, m_borderRound);
        return;
    }
    if (!UsesDefaultLook()) {
        CButtonUI::PaintStatusImage(ctx);
        return;
    }
    if (m_buttonLook) {
        PaintDefaultButton(ctx, m_rcItem, m_selected);
        return;
    }
    int size = IndicatorWidth();
    // The indicator sits 2px from the left and is centred vertically: for a 30px high item and a
    // 16px box, top is item.top + 7.
    UiRect box{m_rcItem.left + 2, m_rcItem.top + (m_rcItem.GetHeight() - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    PaintIndicator(ctx, box);
    if (m_focused && enabled) {
        UiRect ring = box;
        // Negative deflation grows the box by 3 on each side, from 16 to 22. Check boxes get a 6px
        // corner radius and radio dots a circular ring of radius 11.
        ring.Deflate({-3, -3, -3, -3});
        PaintFocusRing(ctx, ring, GetInterface("CheckBox") ? 6 : ring.GetWidth() / 2);
    }
}

void COptionUI::PaintText(CRenderContext& ctx) {
    if (m_text.empty()) return;
    UiRect rc = m_rcItem;
    // Text starts past the indicator plus a 10px gap, which is 26px in the default look.
    if (int w = IndicatorWidth()) rc.left += w + 10;
    DrawTextIn(ctx, rc, CurrentTextColor());
}

void* CCheckBoxUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "CheckBox")) return this;
    return COptionUI::GetInterface(name);
}

void CCheckBoxUI::PaintIndicator(CRenderContext& ctx, const UiRect& box) {
    const bool enabled = IsEnabledInTree();
    const bool hot = enabled && (m_buttonState & UISTATE_HOT);
    if (m_selected) {
        // A selected box is a filled rounded square with a check mark inset 3px (10px in a 16px
        // box). An unselected one is a bordered surface with the same 4px corners.
        ctx.FillRoundRect(box, 4, enabled ? (hot ? theme::kAccentHot : theme::kAccent) : theme::kTextDisabled);
        UiRect mark = box;
        mark.Deflate({3, 3, 3, 3});
        ctx.DrawCheckMark(mark, theme::kAccentText);
    } else {
        ctx.FillRoundRect(box, 4, enabled ? (hot ? theme::kSurfaceHot : theme::kSurface) : theme::kSurfaceDisabled);
        ctx.DrawRect(box, 1, hot ? theme::kBorderHot : theme::kBorder, 4);
    }
}

}  // namespace kit
