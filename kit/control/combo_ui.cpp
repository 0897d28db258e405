/*
 * Implements the combo box: the closed control paints the chosen item's text over either status
 * images or a themed field with a chevron, and Activate opens a DropWindow popup below or above
 * it. The popup builds one DropRow per visible item; each row reads its text and colours from the
 * combo by index and reports a choice through a callback that closes the popup and then calls
 * SelectItem. The combo keeps m_curSel consistent across AddAt, Remove and RemoveAll, and Reindex
 * copies it into the items' own index and selected flags. Removals close an open popup first,
 * since rows refer to items by index.
 */
#include "kit/control/combo_ui.h"

#include <algorithm>

#include "kit/control/button_ui.h"
#include "kit/core/accessibility.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_messages.h"
#include "kit/core/ui_theme.h"
#include "kit/core/window_wnd.h"
#include "kit/layout/vertical_layout_ui.h"

namespace kit {

// ---------------------------------------------------------------- drop-down

namespace {

// One row of the open drop-down; it shows item `index` of the combo.
class DropRow : public CControlUI {
public:
    // The row stores only the item's index and asks the combo for text, enabled state and colours
    // each time, so it follows changes to the item while the popup is open.
    DropRow(CComboUI* combo, int index, std::function<void(int)> choose)
        : m_combo(combo), m_index(index), m_choose(std::move(choose)) {}
    std::string_view GetClass() const override { return "ComboDropRow"; }
    bool IsInteractive() const override { return true; }
    std::string GetText() const override {
        CControlUI* item = m_combo->GetItemAt(m_index);
        return item ? item->GetText() : std::string();
    }
    // The base check runs first, so a row whose base Activate refuses never reports a choice.
    bool Activate() override {
        if (!CControlUI::Activate()) return false;
        m_choose(m_index);
        return true;
    }
    // Height comes from the combo's list info, so every row is nItemHeight tall; the width asked
    // for here is zero.
    UiSize EstimateSize(UiSize) override { return {0, m_combo->GetListInfo()->nItemHeight}; }

    void DoEvent(TEventUI& event) override {
        switch (event.Type) {
            case UIEVENT_MOUSEENTER: m_hot = true; Invalidate(); return;
            case UIEVENT_MOUSELEAVE: m_hot = false; Invalidate(); return;
            // A choice is made only when the button is released inside this row, so dragging off a
            // row cancels it.
            case UIEVENT_BUTTONUP:
                if (m_rcItem.Contains(event.ptMouse)) m_choose(m_index);
                return;
            case UIEVENT_KEYDOWN:
                if (event.chKey == VK_RETURN || event.chKey == VK_SPACE) {
                    Activate();
                    return;
                }
                // Up and Down move focus between rows instead of changing the selection; only
                // Enter, Space or a click chooses.
                if (event.chKey == VK_UP || event.chKey == VK_DOWN) {
                    MoveTo(event.chKey == VK_DOWN ? 1 : -1);
                    return;
                }
                break;
            default: break;
        }
        CControlUI::DoEvent(event);
    }

    // Moves focus to the neighbouring row in the parent layout; nothing happens at either end,
    // when GetItemAt returns no row for the next index.
    void MoveTo(int direction) {
        auto* rows = dynamic_cast<CContainerUI*>(m_parent);
        if (!rows) return;
        const int next = rows->GetItemIndex(this) + direction;
        if (CControlUI* row = rows->GetItemAt(next)) {
            row->SetFocus();
            rows->EnsureVisible(row);
        }
    }

    void DoPaint(CRenderContext& ctx, const UiRect& rcPaint) override {
        if (m_rcItem.Intersect(rcPaint).IsEmpty()) return;
        const TListInfoUI* info = m_combo->GetListInfo();
        CControlUI* item = m_combo->GetItemAt(m_index);
        if (!item) return;
        const bool selected = m_index == m_combo->GetCurSel();
        const bool enabled = item->IsEnabled();
        UiRect row = m_rcItem;
        // Background priority is hot (only for an enabled item), then selected, then the plain
        // background; a zero colour in list info falls back to the theme, and a zero result skips
        // the fill.
        ARGB bk = m_hot && enabled ? (info->dwHotBkColor ? info->dwHotBkColor : theme::kItemHot)
                  : selected       ? (info->dwSelectedBkColor ? info->dwSelectedBkColor : theme::kSelection)
                                   : info->dwBkColor;
        if (bk) ctx.FillRoundRect(row, 4, bk);
        UiRect text = row;
        text.Deflate(info->rcTextPadding);
        // Text colour priority is disabled, then selected, then hot, then the list's colour, then
        // the theme; each list colour is used only when non-zero.
        ARGB color = !enabled ? theme::kTextDisabled
                     : selected && info->dwSelectedTextColor ? info->dwSelectedTextColor
                     : m_hot && info->dwHotTextColor         ? info->dwHotTextColor
                     : info->dwTextColor                     ? info->dwTextColor
                                                             : theme::kText;
        ctx.DrawText(text, item->GetText(), color, info->nFont, info->uTextStyle | DT_END_ELLIPSIS);
        if (m_focused) PaintFocusRing(ctx, row, 4);
    }

private:
    CComboUI* m_combo;
    int m_index;
    std::function<void(int)> m_choose;
    bool m_hot = false;
};

}  // namespace

// Popup window that lists the combo's items. It owns its own paint manager and registers itself as
// that manager's message filter so Escape can close it.
class CComboUI::DropWindow : public CWindowWnd, public IMessageFilterUI {
public:
    explicit DropWindow(CComboUI* combo) : m_combo(combo) {}
    // Unregisters the filter that was added on WM_CREATE.
    ~DropWindow() override { m_pm.RemoveMessageFilter(this); }

    // Does nothing when the combo has no manager or window yet. Sizing counts only visible items.
    // For example, 3 visible rows of height 30 give 3 * 30 + 2 * 4 = 98; with the default drop box
    // height 200 the minimum keeps 98; the floor of half a row keeps an empty list from
    // collapsing.
    void Open() {
        CPaintManagerUI* owner = m_combo->GetManager();
        if (!owner || !owner->GetWindow()) return;
        const TListInfoUI* info = m_combo->GetListInfo();
        const UiRect& rc = m_combo->GetPos();
        int rows = 0;
        for (int i = 0; i < m_combo->GetCount(); ++i)
            if (m_combo->GetItemAt(i)->IsVisible()) ++rows;
        const int inset = 4;
        // A drop box width of zero or less means the popup matches the combo's width.
        int cx = m_combo->GetDropBoxSize().cx > 0 ? m_combo->GetDropBoxSize().cx : rc.GetWidth();
        int cy = rows * info->nItemHeight + 2 * inset;
        if (m_combo->GetDropBoxSize().cy > 0) cy = std::min(cy, m_combo->GetDropBoxSize().cy);
        cy = std::max(cy, info->nItemHeight / 2);

        // Below the combo, or above it when the screen ends first.
        UiPoint below = owner->GetWindow()->ClientToScreen({rc.left, rc.bottom + 2});
        // The size is in unscaled units while screen positions are not; the owner's percentage
        // scale converts it before the comparison. For example, scale 150 turns 98 into 147
        // pixels.
        const double s = owner->GetScale() / 100.0;
        UiRect work = CPaintManagerUI::GetWorkArea(below);
        int y = below.y;
        if (y + static_cast<int>(cy * s) > work.bottom) {
            UiPoint above = owner->GetWindow()->ClientToScreen({rc.left, rc.top - 2});
            y = above.y - static_cast<int>(cy * s);
        }
        Create(owner->GetPaintWindow(), "", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_KIT_POPUP, below.x, y, cx, cy);
        m_pm.SetScale(owner->GetScale());
        ResizeClient(cx, cy);
        ShowWindow(true, true);
        // The keyboard starts on the current choice (or the first row).
        const int sel = std::max(0, m_combo->GetCurSel());
        // m_rowOfItem maps item indexes to row indexes; a hidden item maps to row 0, so a hidden
        // or missing selection puts focus on the first row.
        if (m_list && sel < static_cast<int>(m_rowOfItem.size()))
            if (CControlUI* row = m_list->GetItemAt(m_rowOfItem[static_cast<size_t>(sel)])) {
                m_pm.SetFocus(row);
                m_list->EnsureVisible(row);
            }
    }

protected:
    std::string GetWindowClassName() const override { return "ComboWnd"; }

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // The row list is built once at creation. Hidden items get no row, so row and item indexes
        // differ when any item is hidden. Each row's callback routes back to Choose with the
        // item's index.
        if (uMsg == WM_CREATE) {
            m_pm.Init(this);
            auto list = std::make_unique<CVerticalLayoutUI>();
            m_list = list.get();
            list->SetBkColor(theme::kSurface);
            list->SetBorderColor(theme::kBorder);
            list->SetBorderSize(1);
            list->SetBorderRound(6);
            list->SetInset({4, 4, 4, 4});
            list->EnableScrollBar(true, false);
            m_rowOfItem.assign(static_cast<size_t>(m_combo->GetCount()), 0);
            int row = 0;
            for (int i = 0; i < m_combo->GetCount(); ++i) {
                if (!m_combo->GetItemAt(i)->IsVisible()) continue;
                m_rowOfItem[static_cast<size_t>(i)] = row++;
                list->Add(std::make_unique<DropRow>(m_combo, i, [this](int index) { Choose(index); }));
            }
            m_pm.AttachDialog(std::move(list));
            m_pm.AddMessageFilter(this);
            return 0;
        }
        // Losing focus to anything else, such as a click outside, dismisses the popup without a
        // choice.
        if (uMsg == WM_KILLFOCUS) {
            Close(IDCANCEL);
            return 0;
        }
        LRESULT r = 0;
        // Messages the popup's paint manager leaves unhandled fall through to the default window
        // handling.
        if (m_pm.MessageHandler(uMsg, wParam, lParam, r)) return r;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& handled) override {
        if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
            handled = true;
            Close(IDCANCEL);
        }
        return 0;
    }

private:
    // The combo pointer is copied before closing so the selection afterwards does not read this
    // window's fields; disabled items and stale indexes are ignored, and the new selection raises
    // "itemselect".
    void Choose(int index) {
        CComboUI* combo = m_combo;
        // Closing first: the selection handler may open dialogs of its own.
        ShowWindow(false);
        Close(IDOK);
        CComboUI* target = combo;
        if (CControlUI* item = target->GetItemAt(index); item && item->IsEnabled()) target->SelectItem(index, false, true);
    }

    CComboUI* m_combo;
    CPaintManagerUI m_pm;
    CVerticalLayoutUI* m_list = nullptr;
    std::vector<int> m_rowOfItem;
};

// ---------------------------------------------------------------- combo

CComboUI::CComboUI() = default;

// The drop-down is released in the body, while the combo and its bases are still whole, because
// its rows hold a pointer to this combo.
CComboUI::~CComboUI() { m_drop.reset(); }

void* CComboUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Combo")) return this;
    return CContainerUI::GetInterface(name);
}

// m_drop may outlive its window after a close, so the handle check is what tells whether the popup
// is actually open.
bool CComboUI::IsDropped() const { return m_drop && m_drop->GetHWND() != WindowHandle::None; }

void CComboUI::CloseDropDown() {
    if (IsDropped()) m_drop->Close(IDCANCEL);
}

// A second activation while open is a no-op. Otherwise a fresh DropWindow replaces any previous
// closed one, then "dropdown" is sent.
bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (IsDropped()) return true;
    m_drop = std::make_unique<DropWindow>(this);
    m_drop->Open();
    SendNotify(DUI_MSGTYPE_DROPDOWN);
    Invalidate();
    return true;
}

// Keeps each list item's own index and selected flag matching its position and m_curSel; every
// add, remove and selection change calls it.
void CComboUI::Reindex() {
    for (int i = 0; i < GetCount(); ++i)
        if (auto* item = dynamic_cast<IListItemUI*>(GetItemAt(i))) {
            item->SetIndex(i);
            item->Select(i == m_curSel);
        }
}

CControlUI* CComboUI::Add(std::unique_ptr<CControlUI> control) { return AddAt(std::move(control), GetCount()); }

// If the new item lands at or before the selection, the selection shifts down one: with m_curSel
// 2, inserting at 1 or 2 makes it 3. An item that arrives already selected then takes the
// selection, and Reindex clears the flag on the previous one.
CControlUI* CComboUI::AddAt(std::unique_ptr<CControlUI> control, int index) {
    CControlUI* added = CContainerUI::AddAt(std::move(control), index);
    if (!added) return nullptr;
    if (m_curSel >= 0 && GetItemIndex(added) <= m_curSel) ++m_curSel;
    if (auto* item = dynamic_cast<IListItemUI*>(added)) {
        if (item->IsSelected()) m_curSel = GetItemIndex(added);
    }
    Reindex();
    return added;
}

// Removing the selected item clears the selection; removing an earlier one shifts it up, so with
// m_curSel 3 removing index 1 leaves 2. Unknown controls return false and change nothing.
bool CComboUI::Remove(CControlUI* control) {
    int index = GetItemIndex(control);
    if (index < 0) return false;
    CloseDropDown();
    if (index == m_curSel) m_curSel = -1;
    else if (index < m_curSel) --m_curSel;
    CContainerUI::Remove(control);
    Reindex();
    Invalidate();
    return true;
}

void CComboUI::RemoveAll() {
    CloseDropDown();
    m_curSel = -1;
    CContainerUI::RemoveAll();
    Invalidate();
}

CListLabelElementUI* CComboUI::AddItem(std::string_view text, std::string_view userData) {
    auto item = std::make_unique<CListLabelElementUI>();
    item->SetText(text);
    item->SetUserData(userData);
    return static_cast<CListLabelElementUI*>(Add(std::move(item)));
}

// Accepts -1 (no selection) through GetCount() - 1. Focus is taken even when the index is
// unchanged, but an unchanged index sends no notifications. Accessibility hears of the old item,
// the new item and the combo's value, in that order, before "itemselect".
bool CComboUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
    if (index < -1 || index >= GetCount()) return false;
    if (takeFocus) SetFocus();
    if (index == m_curSel) return true;
    int old = m_curSel;
    m_curSel = index;
    Reindex();
    Invalidate();
    if (CControlUI* previous = GetItemAt(old)) accessibility::Changed(*previous, accessibility::Change::Selected);
    if (CControlUI* item = GetItemAt(m_curSel)) accessibility::Changed(*item, accessibility::Change::Selected);
    accessibility::Changed(*this, accessibility::Change::Value);
    if (triggerEvent) SendNotify(DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(m_curSel), old);
    return true;
}

std::string CComboUI::GetText() const {
    CControlUI* item = GetItemAt(m_curSel);
    return item ? item->GetText() : std::string();
}

// List info attributes are tried first, so any name it recognises never reaches the combo's own
// cases. "selectedid" selects silently and fails when the index is beyond the items present when
// it is applied.
void CComboUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    if (m_listInfo.SetAttribute(name, value)) return;
    if (is("dropboxsize")) SetDropBoxSize(ParseSize(value));
    else if (is("textpadding")) m_rcTextPadding = ParseRect(value);
    else if (is("normalimage")) m_normalImage = value;
    else if (is("hotimage")) m_hotImage = value;
    else if (is("pushedimage")) m_pushedImage = value;
    else if (is("disabledimage")) m_disabledImage = value;
    else if (is("textcolor")) m_textColor = ParseColor(value).value_or(0);
    else if (is("font")) m_font = ParseInt(value);
    else if (is("selectedid")) SelectItem(ParseInt(value), false, false);
    else CContainerUI::SetAttribute(name, value);
}

// Skips the container's layout of children, so items get no position inside the combo.
void CComboUI::SetPos(UiRect rc, bool needInvalidate) {
    // The items live in the drop-down, not inside the combo.
    CControlUI::SetPos(rc, needInvalidate);
}

// Hit tests only the combo itself, so a point is never resolved to one of its items.
CControlUI* CComboUI::FindControlAt(UiPoint pt, UINT flags) { return CControlUI::FindControlAt(pt, flags); }

void CComboUI::DoEvent(TEventUI& event) {
    const bool enabled = IsEnabledInTree();
    switch (event.Type) {
        // Press only records state; the popup opens on release, and only when the press started on
        // this combo.
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (enabled) {
                m_buttonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_buttonState & UISTATE_CAPTURED) {
                m_buttonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (m_rcItem.Contains(event.ptMouse)) Activate();
            }
            return;
        case UIEVENT_MOUSEENTER:
            m_buttonState |= UISTATE_HOT;
            Invalidate();
            break;
        case UIEVENT_MOUSELEAVE:
            m_buttonState &= ~UISTATE_HOT;
            Invalidate();
            break;
        case UIEVENT_KEYDOWN:
            if (!enabled) break;
            // Walks from the current selection in the key's direction to the next visible, enabled
            // item; with no selection Down starts at index 0 while Up finds nothing. Reaching
            // either end leaves the selection as it is.
            if (event.chKey == VK_DOWN || event.chKey == VK_UP) {
                int dir = event.chKey == VK_DOWN ? 1 : -1;
                for (int i = m_curSel + dir; i >= 0 && i < GetCount(); i += dir)
                    if (GetItemAt(i)->IsVisible() && GetItemAt(i)->IsEnabled()) {
                        SelectItem(i, false, true);
                        break;
                    }
                return;
            }
            if (event.chKey == VK_SPACE || event.chKey == VK_RETURN) {
                Activate();
                return;
            }
            break;
        case UIEVENT_SCROLLWHEEL:
            // The wheel scrolls the page, never changes the choice by accident.
            if (m_parent) m_parent->DoEvent(event);
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

// A status image is chosen with priority disabled, pushed, hot, then normal, falling back to
// normal when the preferred one is empty. The themed field is drawn only when the control has no
// image, background image or background colour.
void CComboUI::DoPaint(CRenderContext& ctx, const UiRect& rcPaint) {
    if (m_rcItem.Intersect(rcPaint).IsEmpty()) return;
    const bool enabled = IsEnabledInTree();
    PaintBkColor(ctx);
    PaintBkImage(ctx);
    const std::string* image = &m_normalImage;
    if (!enabled && !m_disabledImage.empty()) image = &m_disabledImage;
    else if ((m_buttonState & UISTATE_PUSHED) && !m_pushedImage.empty()) image = &m_pushedImage;
    else if ((m_buttonState & UISTATE_HOT) && !m_hotImage.empty()) image = &m_hotImage;
    const bool themed = image->empty() && m_bkImage.empty() && m_bkColor == 0;
    if (!image->empty()) ctx.DrawImage(m_rcItem, *image);
    if (themed) {
        // The field also looks hot while its popup is open.
        const bool hot = enabled && ((m_buttonState & UISTATE_HOT) || IsDropped());
        const int radius = m_borderRound ? m_borderRound : theme::kRadius;
        ctx.FillRoundRect(m_rcItem, radius, !enabled ? theme::kSurfaceDisabled : hot ? theme::kSurfaceHot : theme::kSurface);
        ctx.DrawRect(m_rcItem, 1, m_focused && enabled ? theme::kAccent : hot ? theme::kBorderHot : theme::kBorder, radius);
        // The chevron sits in a 20 unit wide strip 6 units from the right edge; the default right
        // text padding of 28 keeps the text clear of it.
        UiRect arrow{m_rcItem.right - 26, m_rcItem.top, m_rcItem.right - 6, m_rcItem.bottom};
        ctx.DrawChevron(arrow, true, enabled ? theme::kTextDim : theme::kTextDisabled);
    }
    UiRect text = m_rcItem;
    text.Deflate(m_rcTextPadding);
    // A zero text colour means none was set, so the manager's default (or the theme's) is used.
    ARGB color = !enabled ? (m_manager ? m_manager->GetDefaultDisabledColor() : theme::kTextDisabled)
                 : m_textColor ? m_textColor
                               : (m_manager ? m_manager->GetDefaultFontColor() : theme::kText);
    ctx.SetTextOwner(this);
    ctx.DrawText(text, GetText(), color, m_font, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    PaintBorder(ctx);
}

}  // namespace kit
