/*
 * Implements the list container, the behaviour its rows share and the per-list item style. Rows
 * are either a label (CListLabelElementUI) or a horizontal layout (CListContainerElementUI). Both
 * use CListElementBase, which holds each row's owner, index, selected and hot flags, turns clicks
 * and double clicks into SelectItem and OnItemActivate calls on the owner, and paints the row
 * background from the owner's TListInfoUI. CListUI keeps m_curSel and every row's index in step
 * with its children across AddAt, RemoveRows and Reindex. It also moves the selection with the
 * arrow, Home and End keys. A live RowNumbersHeld defers renumbering so that a batch of inserts
 * renumbers only once.
 */
#include "kit/control/list_ui.h"

#include <algorithm>

#include "kit/core/accessibility.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_messages.h"
#include "kit/core/ui_theme.h"

namespace kit {

// Returns true when the name is an item attribute, which makes CListUI::SetAttribute stop there;
// false passes the name on to the layout. An unparsable colour becomes 0, which row painting
// treats as "use the theme colour".
bool TListInfoUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    auto color = [&] { return ParseColor(value).value_or(0); };
    if (is("itemfont")) nFont = ParseInt(value);
    else if (is("itemalign")) {
        uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (EqualsNoCase(value, "center")) uTextStyle |= DT_CENTER;
        else if (EqualsNoCase(value, "right")) uTextStyle |= DT_RIGHT;
    } else if (is("itemtextpadding")) rcTextPadding = ParseRect(value);
    else if (is("itemtextcolor")) dwTextColor = color();
    else if (is("itembkcolor")) dwBkColor = color();
    else if (is("itemselectedtextcolor")) dwSelectedTextColor = color();
    else if (is("itemselectedbkcolor")) dwSelectedBkColor = color();
    else if (is("itemhottextcolor")) dwHotTextColor = color();
    else if (is("itemhotbkcolor")) dwHotBkColor = color();
    else if (is("itemdisabledtextcolor")) dwDisabledTextColor = color();
    else if (is("itemheight")) nItemHeight = ParseInt(value);
    else return false;
    return true;
}

// ---------------------------------------------------------------- rows

void CListElementBase::Select(bool select) {
    m_selected = select;
    AsControl()->Invalidate();
}

// Returns true when the event is handled and the caller skips its base DoEvent. Left and right
// button presses both select the row and give it focus, but only the left button sends ITEMCLICK.
// Mouse enter and leave return false, so the base class still sees them.
bool CListElementBase::HandleRowEvent(TEventUI& event) {
    CControlUI* self = AsControl();
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            if (m_owner && self->IsEnabledInTree()) {
                m_owner->SelectItem(m_index, true);
                if (event.Type == UIEVENT_BUTTONDOWN && self->GetManager())
                    self->GetManager()->SendNotify(self, DUI_MSGTYPE_ITEMCLICK);
            }
            return true;
        case UIEVENT_DBLCLICK:
            if (m_owner && self->IsEnabledInTree()) m_owner->OnItemActivate(this);
            return true;
        case UIEVENT_KEYDOWN:
            // Arrow keys belong to the list.
            if (m_owner) m_owner->DoEvent(event);
            return true;
        case UIEVENT_MOUSEENTER:
            m_hot = true;
            self->Invalidate();
            return false;
        case UIEVENT_MOUSELEAVE:
            m_hot = false;
            self->Invalidate();
            return false;
        default:
            return false;
    }
}

void CListElementBase::PaintRowBackground(CRenderContext& ctx, const UiRect& rc) {
    const TListInfoUI* info = m_owner ? m_owner->GetListInfo() : nullptr;
    const bool enabled = AsControl()->IsEnabledInTree();
    ARGB bk = 0;
    // Background priority is selected, then hot (only while enabled), then the list's plain item
    // colour. Selected and hot fall back to theme colours when the list sets none, and a result of
    // 0 fills nothing.
    if (m_selected) bk = info && info->dwSelectedBkColor ? info->dwSelectedBkColor : theme::kSelection;
    else if (m_hot && enabled) bk = info && info->dwHotBkColor ? info->dwHotBkColor : theme::kItemHot;
    else if (info) bk = info->dwBkColor;
    UiRect row = rc;
    // The row is inset 2 px at the sides and 1 px at the top and bottom. A row 0,0,200,30 becomes
    // 2,1,198,29, and its accent mark then spans 2,7 to 5,23.
    row.Deflate({2, 1, 2, 1});
    if (bk) ctx.FillRoundRect(row, 4, bk);
    if (m_selected && !(info && info->dwSelectedBkColor)) {
        // An accent mark at the left edge tells the selection apart at a glance.
        UiRect mark{row.left, row.top + 6, row.left + 3, row.bottom - 6};
        ctx.FillRoundRect(mark, 1, theme::kAccent);
    }
    if (AsControl()->IsFocused() && enabled) CControlUI::PaintFocusRing(ctx, row, 4);
}

ARGB CListElementBase::RowTextColor(const TListInfoUI* info, bool enabled) const {
    // Disabled rows are decided first. After that the selected, hot and plain list colours are
    // tried in turn, each only when non-zero, and the theme text colour comes last.
    if (!enabled) return info && info->dwDisabledTextColor ? info->dwDisabledTextColor : theme::kTextDisabled;
    if (m_selected && info && info->dwSelectedTextColor) return info->dwSelectedTextColor;
    if (m_hot && info && info->dwHotTextColor) return info->dwHotTextColor;
    if (info && info->dwTextColor) return info->dwTextColor;
    return theme::kText;
}

CListLabelElementUI::CListLabelElementUI() = default;

void* CListLabelElementUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "ListLabelElement") || EqualsNoCase(name, "ListItem")) return this;
    return CLabelUI::GetInterface(name);
}

UiSize CListLabelElementUI::EstimateSize(UiSize available) {
    UiSize sz = CLabelUI::EstimateSize(available);
    // A row with no fixed height takes the list's itemheight, or 30 when it has no owner.
    if (sz.cy == 0) sz.cy = m_owner ? m_owner->GetListInfo()->nItemHeight : 30;
    return sz;
}

void CListLabelElementUI::SetAttribute(std::string_view name, std::string_view value) {
    // Only the flag is set here; when the row is added, AddAt moves the list's selection to it.
    if (EqualsNoCase(name, "selected")) m_selected = ParseBool(value);
    else CLabelUI::SetAttribute(name, value);
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    if (HandleRowEvent(event)) return;
    CLabelUI::DoEvent(event);
}

void CListLabelElementUI::DoPaint(CRenderContext& ctx, const UiRect& rcPaint) {
    if (m_rcItem.Intersect(rcPaint).IsEmpty()) return;
    PaintRowBackground(ctx, m_rcItem);
    CLabelUI::PaintBkColor(ctx);
    PaintBkImage(ctx);
    const TListInfoUI* info = m_owner ? m_owner->GetListInfo() : nullptr;
    UiRect rc = m_rcItem;
    // An owned row uses the list's padding and style instead of its own, always with
    // DT_END_ELLIPSIS added.
    rc.Deflate(info ? info->rcTextPadding : m_rcTextPadding);
    // The label's own text colour is used only while the row is unselected, so selected rows
    // always take the list's selected colour.
    ARGB color = m_textColor && !m_selected ? m_textColor : RowTextColor(info, IsEnabledInTree());
    ctx.SetTextOwner(this);
    ctx.DrawText(rc, GetText(), color, m_font >= 0 ? m_font : (info ? info->nFont : -1),
                 (info ? info->uTextStyle : m_textStyle) | DT_END_ELLIPSIS);
    PaintBorder(ctx);
}

void* CListContainerElementUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "ListContainerElement") || EqualsNoCase(name, "ListItem")) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

UiSize CListContainerElementUI::EstimateSize(UiSize available) {
    UiSize sz = CHorizontalLayoutUI::EstimateSize(available);
    if (sz.cy == 0) sz.cy = m_owner ? m_owner->GetListInfo()->nItemHeight : 30;
    return sz;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (HandleRowEvent(event)) return;
    CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::PaintBkColor(CRenderContext& ctx) {
    // Painted before the layout's own background colour, so the row highlight lies beneath it and
    // beneath the children.
    PaintRowBackground(ctx, m_rcItem);
    CHorizontalLayoutUI::PaintBkColor(ctx);
}

// ---------------------------------------------------------------- list

CListUI::CListUI() {
    EnableScrollBar(true, false);
    m_contextMenu = true;
}

void* CListUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "List")) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

IListItemUI* CListUI::GetListItem(int index) const { return dynamic_cast<IListItemUI*>(GetItemAt(index)); }

// The row's stored index is used only if the child at that index really is this control; otherwise
// a search is made, so stale numbers during a held batch still give the right row.
int CListUI::GetRowIndex(const CControlUI* control) const {
    if (const auto* item = dynamic_cast<const IListItemUI*>(control))
        if (GetItemAt(item->GetIndex()) == control) return item->GetIndex();
    return GetItemIndex(control);
}

// Renumbers from first to the end and sets the owner. Children that are not IListItemUI are
// skipped but still take up a position.
void CListUI::Reindex(int first) {
    for (int i = std::max(0, first); i < GetCount(); ++i)
        if (auto* item = GetListItem(i)) {
            item->SetIndex(i);
            item->SetOwner(this);
        }
}

CControlUI* CListUI::Add(std::unique_ptr<CControlUI> control) { return AddAt(std::move(control), GetCount()); }

CControlUI* CListUI::AddAt(std::unique_ptr<CControlUI> control, int index) {
    // An index out of range appends the control.
    const int at = index < 0 || index > GetCount() ? GetCount() : index;
    CControlUI* added = CVerticalLayoutUI::AddAt(std::move(control), at);
    if (!added) return nullptr;
    // A selection at or after the insertion point moves down by one: with row 3 selected,
    // inserting at 2 makes the selection row 4.
    if (m_curSel >= at && m_curSel >= 0) ++m_curSel;
    // Only the rows from the new one on moved; appending numbers one row.
    if (m_rowNumbersHeld == 0) Reindex(at);
    else if (m_unnumberedFrom < 0 || at < m_unnumberedFrom) m_unnumberedFrom = at;
    // A row that arrives selected (selected="true" in a layout) takes the selection quietly.
    if (auto* item = dynamic_cast<IListItemUI*>(added); item && item->IsSelected() && at != m_curSel) {
        // The flag is cleared first, so if SelectItem refuses the row (because it is hidden), the
        // row does not look selected while m_curSel points elsewhere; triggerEvent false sends no
        // ITEMSELECT.
        item->Select(false);
        SelectItem(at, false, false);
    }
    return added;
}

CListUI::RowNumbersHeld::~RowNumbersHeld() {
    // With nested holds only the last release renumbers, and it does nothing if no row was added
    // while held.
    if (--m_list.m_rowNumbersHeld > 0 || m_list.m_unnumberedFrom < 0) return;
    m_list.Reindex(m_list.m_unnumberedFrom);
    m_list.m_unnumberedFrom = -1;
}

bool CListUI::Remove(CControlUI* control) { return RemoveRows(GetRowIndex(control), 1); }

bool CListUI::RemoveRows(int first, int count) {
    if (first < 0 || count <= 0 || first + count > GetCount()) return false;
    // Removing rows 2 to 4 (first 2, count 3) moves a selection at row 7 to row 4; a selection
    // inside the removed range becomes -1.
    if (m_curSel >= first + count) m_curSel -= count;
    else if (m_curSel >= first) m_curSel = -1;
    CVerticalLayoutUI::RemoveRange(first, count);
    Reindex(first);
    return true;
}

void CListUI::RemoveAll() {
    m_curSel = -1;
    CVerticalLayoutUI::RemoveAll();
}

bool CListUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
    // Selecting the current row again returns true and sends no notification.
    if (index == m_curSel) return true;
    // An index of -1 clears the selection; any other target must be a visible row, or nothing
    // changes.
    if (index >= 0 && (!GetListItem(index) || !GetItemAt(index)->IsVisible())) return false;
    int old = m_curSel;
    if (auto* previous = GetListItem(old)) {
        previous->Select(false);
        accessibility::Changed(*previous->AsControl(), accessibility::Change::Selected);
    }
    m_curSel = index;
    if (auto* item = GetListItem(index)) {
        item->Select(true);
        accessibility::Changed(*item->AsControl(), accessibility::Change::Selected);
        if (takeFocus) item->AsControl()->SetFocus();
        EnsureVisible(item->AsControl());
    }
    // The notification carries the new and old index, -1 for none.
    if (triggerEvent) SendNotify(DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(m_curSel), old);
    return true;
}

void CListUI::PaintBorder(CRenderContext& ctx) {
    CVerticalLayoutUI::PaintBorder(ctx);
    if (m_focused && IsEnabledInTree()) PaintFocusRing(ctx, m_rcItem, m_borderRound);
}

void CListUI::OnItemActivate(IListItemUI* item) {
    if (m_manager) m_manager->SendNotify(item->AsControl(), DUI_MSGTYPE_ITEMACTIVATE);
}

void CListUI::SetAttribute(std::string_view name, std::string_view value) {
    // Item attributes are used here and never reach the layout.
    if (m_listInfo.SetAttribute(name, value)) return;
    CVerticalLayoutUI::SetAttribute(name, value);
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KEYDOWN && IsEnabledInTree()) {
        auto step = [&](int dir) {
            // Skips hidden and non-row children and stops at the ends without wrapping. With no
            // selection, Down starts at row 0 and Up does nothing.
            for (int i = m_curSel + dir; i >= 0 && i < GetCount(); i += dir)
                if (GetItemAt(i)->IsVisible() && GetListItem(i)) return SelectItem(i, true);
            return false;
        };
        switch (event.chKey) {
            case VK_UP: step(-1); return;
            case VK_DOWN: step(1); return;
            case VK_HOME:
                for (int i = 0; i < GetCount(); ++i)
                    if (GetItemAt(i)->IsVisible() && GetListItem(i)) {
                        SelectItem(i, true);
                        break;
                    }
                return;
            case VK_END:
                for (int i = GetCount() - 1; i >= 0; --i)
                    if (GetItemAt(i)->IsVisible() && GetListItem(i)) {
                        SelectItem(i, true);
                        break;
                    }
                return;
            case VK_RETURN:
                // The keyboard's double click.
                if (IListItemUI* item = GetListItem(m_curSel)) {
                    // The key press is resent to the selected row as a double click, so
                    // HandleRowEvent sends ITEMACTIVATE just as a mouse double click would, and
                    // only if the row is enabled.
                    TEventUI activate = event;
                    activate.Type = UIEVENT_DBLCLICK;
                    activate.pSender = item->AsControl();
                    item->AsControl()->Event(activate);
                }
                return;
            default: break;
        }
    }
    // All other keys, and every event that is not a key press, go to the layout.
    CVerticalLayoutUI::DoEvent(event);
}

}  // namespace kit
