/*
 * Owns its child controls through unique_ptr and keeps the paint manager, the layout and the
 * accessibility tree informed as children are added, moved, removed or detached. Layout runs
 * SetPos, then LayoutChildren, then ProcessScrollBar; a bar that appears or vanishes sets
 * m_updateNeeded, and SetPos then lays out once more. Scroll positions live in the two optional
 * scroll bars. Smooth scrolling keeps a goal in m_smoothTarget and approaches it on a manager
 * timer, a quarter of the remaining distance per tick. Hit testing walks children from last to
 * first, the reverse of painting order, so what is painted on top is found first.
 */
#include "kit/core/container_ui.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "kit/control/scroll_bar_ui.h"
#include "kit/core/accessibility.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"

namespace kit {
namespace {
// Timer id given to SetTimer and KillTimer and recognised in DoEvent's UIEVENT_TIMER branch;
// ScrollSmoothly starts it with a 15 ms interval.
constexpr UINT kSmoothScrollTimer = 0x7FFF0001u;
// Pixels per wheel notch: DoEvent passes -notches * 48, so lParam 2 asks ScrollSmoothly for -96,
// scrolling up.
constexpr int kWheelStep = 48;
}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // Children go first, while this container and its manager still exist.
    while (!m_items.empty()) m_items.pop_back();
    // The scroll bars are released only after every child is gone.
    m_vscroll.reset();
    m_hscroll.reset();
}

void* CContainerUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "Container") || EqualsNoCase(name, "IContainer")) return this;
    return CControlUI::GetInterface(name);
}

// Any index outside 0..count-1, negative ones included, yields nullptr rather than throwing.
CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

int CContainerUI::GetItemIndex(const CControlUI* control) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == control) return static_cast<int>(i);
    return -1;
}

// index is the final position after the child is taken out, so it must lie in 0..count-1. Example:
// with A, B, C, moving A to 2 erases it (B, C) and inserts it at 2 (B, C, A). Returns false when
// control is not a direct child.
bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount()) return false;
    auto item = std::move(m_items[static_cast<size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + index, std::move(item));
    NeedUpdate();
    accessibility::TreeChanged();
    return true;
}

// The child is already in m_items, so the manager, the OnChildAdded hook and accessibility all see
// it in place. init is passed only when a manager exists, because InitControls follows in that
// case.
void CContainerUI::TakeChild(CControlUI* child) {
    child->SetManager(m_manager, this, m_manager != nullptr);
    if (m_manager) m_manager->InitControls(child, this);
    OnChildAdded(child);
    NeedUpdate();
    accessibility::Added(*child);
}

// A null control changes nothing and yields nullptr; the raw pointer returned stays valid while
// the child remains in this container.
CControlUI* CContainerUI::Add(std::unique_ptr<CControlUI> control) {
    if (!control) return nullptr;
    CControlUI* raw = control.get();
    m_items.push_back(std::move(control));
    TakeChild(raw);
    return raw;
}

CControlUI* CContainerUI::AddAt(std::unique_ptr<CControlUI> control, int index) {
    if (!control) return nullptr;
    // An out-of-range index appends: with three children, -1 or 7 both insert at position 3.
    if (index < 0 || index > GetCount()) index = GetCount();
    CControlUI* raw = control.get();
    m_items.insert(m_items.begin() + index, std::move(control));
    TakeChild(raw);
    return raw;
}

bool CContainerUI::Remove(CControlUI* control) {
    int index = GetItemIndex(control);
    if (index < 0) return false;
    return RemoveAt(index);
}

bool CContainerUI::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // Destroy outside the vector so that callbacks during destruction see a
    // consistent container.
    auto item = std::move(m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    item.reset();
    NeedUpdate();
    return true;
}

// The range is [first, first+count). A count of 0 succeeds and removes nothing. With five
// children, first 1 and count 3 removes indices 1 to 3, while first 3 and count 3 fails because 6
// > 5.
bool CContainerUI::RemoveRange(int first, int count) {
    if (first < 0 || count < 0 || first + count > GetCount()) return false;
    // As in RemoveAt: the children die outside the vector, the last one first.
    std::vector<std::unique_ptr<CControlUI>> gone(std::make_move_iterator(m_items.begin() + first),
                                                  std::make_move_iterator(m_items.begin() + first + count));
    m_items.erase(m_items.begin() + first, m_items.begin() + first + count);
    while (!gone.empty()) gone.pop_back();
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    // Moving the vector out leaves m_items empty while the children are being destroyed.
    auto items = std::move(m_items);
    m_items.clear();
    items.clear();
    // With no children left, both bars go back to position 0.
    if (m_vscroll) m_vscroll->SetScrollPos(0);
    if (m_hscroll) m_hscroll->SetScrollPos(0);
    NeedUpdate();
}

// Returns ownership of the child, or nullptr if control is not a direct child. The manager reaps
// every control in the child's subtree, the child itself included, before any manager pointer is
// cleared.
std::unique_ptr<CControlUI> CContainerUI::Detach(CControlUI* control) {
    int index = GetItemIndex(control);
    if (index < 0) return nullptr;
    auto item = std::move(m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    accessibility::Removed(*item);
    if (m_manager) {
        item->ForEach([this](CControlUI& c) { m_manager->ReapObjects(&c); });
    }
    // The detached root gets no parent. Descendants that still report a manager are then cleared
    // but keep their own parent link.
    item->SetManager(nullptr, nullptr, false);
    item->ForEach([](CControlUI& c) {
        if (c.GetManager()) c.SetManager(nullptr, c.GetParent(), false);
    });
    NeedUpdate();
    return item;
}

// Searches depth-first: each child's own name is checked before its subtree, and the first match
// in child order wins. Names are compared without regard to case.
CControlUI* CContainerUI::FindSubControl(std::string_view name) const {
    for (auto& item : m_items) {
        if (EqualsNoCase(item->GetName(), name)) return item.get();
        if (auto* container = dynamic_cast<CContainerUI*>(item.get()))
            if (auto* found = container->FindSubControl(name)) return found;
    }
    return nullptr;
}

void CContainerUI::SetInset(UiRect rc) {
    m_rcInset = rc;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    m_childPadding = padding;
    NeedUpdate();
}

// A bar that is already in the wanted state is left as it is. A new bar gets this container as
// owner and parent, and the manager without init; turning a bar off destroys it.
void CContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
    if (vertical && !m_vscroll) {
        m_vscroll = std::make_unique<CScrollBarUI>(false);
        m_vscroll->SetOwner(this);
        m_vscroll->SetManager(m_manager, this, false);
    } else if (!vertical && m_vscroll) {
        m_vscroll.reset();
    }
    if (horizontal && !m_hscroll) {
        m_hscroll = std::make_unique<CScrollBarUI>(true);
        m_hscroll->SetOwner(this);
        m_hscroll->SetManager(m_manager, this, false);
    } else if (!horizontal && m_hscroll) {
        m_hscroll.reset();
    }
    NeedUpdate();
}

UiSize CContainerUI::GetScrollPos() const {
    return {m_hscroll ? m_hscroll->GetScrollPos() : 0, m_vscroll ? m_vscroll->GetScrollPos() : 0};
}

UiSize CContainerUI::GetScrollRange() const {
    return {m_hscroll ? m_hscroll->GetScrollRange() : 0, m_vscroll ? m_vscroll->GetScrollRange() : 0};
}

// Relayout through SetPos with the current rectangle happens only when a bar's position actually
// changed, so requests the bars do not honour cost nothing.
void CContainerUI::SetScrollPos(UiSize pos) {
    UiSize old = GetScrollPos();
    if (m_hscroll) m_hscroll->SetScrollPos(pos.cx);
    if (m_vscroll) m_vscroll->SetScrollPos(pos.cy);
    if (GetScrollPos() == old) return;
    SetPos(m_rcItem, true);
}

void CContainerUI::LineUp() { SetScrollPos({GetScrollPos().cx, GetScrollPos().cy - (m_vscroll ? m_vscroll->GetLineSize() : 0)}); }
void CContainerUI::LineDown() { SetScrollPos({GetScrollPos().cx, GetScrollPos().cy + (m_vscroll ? m_vscroll->GetLineSize() : 0)}); }
// A page is the content height: at position 100 with a content height of 300, PageDown asks for
// 400 and PageUp for -200, and the bar decides what to keep.
void CContainerUI::PageUp() { SetScrollPos({GetScrollPos().cx, GetScrollPos().cy - GetContentRect().GetHeight()}); }
void CContainerUI::PageDown() { SetScrollPos({GetScrollPos().cx, GetScrollPos().cy + GetContentRect().GetHeight()}); }
void CContainerUI::HomeUp() { SetScrollPos({GetScrollPos().cx, 0}); }
// The end is the full vertical range, which is the largest position.
void CContainerUI::EndDown() { SetScrollPos({GetScrollPos().cx, GetScrollRange().cy}); }

// While an animation is still running (the target differs from the current position), a new delta
// adds to the pending target, so quick notches accumulate. Example: at 0 with target 48 pending,
// another +48 gives 96. The target is clamped to [0, range]. Without a window there is no timer,
// so the position jumps at once.
void CContainerUI::ScrollSmoothly(int delta) {
    if (!m_vscroll || !m_vscroll->IsVisible()) return;
    bool running = m_smoothTarget != GetScrollPos().cy;
    int base = running ? m_smoothTarget : GetScrollPos().cy;
    m_smoothTarget = std::clamp(base + delta, 0, GetScrollRange().cy);
    if (m_manager && m_manager->GetWindow()) {
        m_manager->SetTimer(this, kSmoothScrollTimer, 15);
    } else {
        SetScrollPos({GetScrollPos().cx, m_smoothTarget});
    }
}

// Scrolls by the smallest amount that brings the child's edge inside the content. Example: content
// top 100, child top 80, position 50 gives 30. m_smoothTarget is set too, so a running
// smooth-scroll timer does not pull back toward an old goal.
void CContainerUI::EnsureVisible(CControlUI* child) {
    if (!m_vscroll || !child) return;
    UiRect content = GetContentRect();
    const UiRect& rc = child->GetPos();
    int pos = GetScrollPos().cy;
    if (rc.top < content.top) pos -= content.top - rc.top;
    else if (rc.bottom > content.bottom) pos += rc.bottom - content.bottom;
    m_smoothTarget = std::clamp(pos, 0, GetScrollRange().cy);
    SetScrollPos({GetScrollPos().cx, pos});
}

// Children and bars are given this container as parent before the base class updates the container
// itself.
void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    for (auto& item : m_items) item->SetManager(manager, this, init);
    if (m_vscroll) m_vscroll->SetManager(manager, this, init);
    if (m_hscroll) m_hscroll->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

// "childalign" maps "center" to 1, "right" to 2 and anything else to 0. Toggling one scroll bar
// keeps the other in its current state.
void CContainerUI::SetAttribute(std::string_view name, std::string_view value) {
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    if (is("inset")) SetInset(ParseRect(value));
    else if (is("childpadding")) SetChildPadding(ParseInt(value));
    else if (is("mousechild")) SetMouseChildEnabled(ParseBool(value));
    else if (is("vscrollbar")) EnableScrollBar(ParseBool(value), m_hscroll != nullptr);
    else if (is("hscrollbar")) EnableScrollBar(m_vscroll != nullptr, ParseBool(value));
    else if (is("menu")) m_contextMenu = ParseBool(value);
    else if (is("childalign"))
        SetChildAlign(EqualsNoCase(value, "center") ? 1 : EqualsNoCase(value, "right") ? 2 : 0);
    else if (is("childvalign"))
        SetChildVAlign(EqualsNoCase(value, "vcenter") || EqualsNoCase(value, "center") ? 1
                       : EqualsNoCase(value, "bottom")                                  ? 2
                                                                                        : 0);
    else CControlUI::SetAttribute(name, value);
}

// Example: item (0,0,200,100), an inset of 5 on each side and a visible vertical bar 10 thick give
// (5,5,185,95).
UiRect CContainerUI::GetContentRect() const {
    UiRect rc = m_rcItem;
    rc.Deflate(m_rcInset);
    if (m_vscroll && m_vscroll->IsVisible()) rc.right -= m_vscroll->GetThickness();
    if (m_hscroll && m_hscroll->IsVisible()) rc.bottom -= m_hscroll->GetThickness();
    return rc;
}

// The float rectangle is relative to the container's top-left corner, and a positive fixed size
// replaces its width or height. Example: container at (10,20), float (5,5,55,25), no fixed size:
// the result is (15,25,65,45). Negative sizes become 0.
void CContainerUI::SetFloatPos(CControlUI* child) {
    UiRect f = child->GetFloatPos();
    int cx = child->GetFixedWidth() > 0 ? child->GetFixedWidth() : f.GetWidth();
    int cy = child->GetFixedHeight() > 0 ? child->GetFixedHeight() : f.GetHeight();
    UiRect rc{m_rcItem.left + f.left, m_rcItem.top + f.top, 0, 0};
    rc.right = rc.left + std::max(0, cx);
    rc.bottom = rc.top + std::max(0, cy);
    child->SetPos(rc, false);
}

// A bar is needed when the required size exceeds the content; its range is the excess (content
// height 300, required 450 gives a range of 150). The comparison uses the bar's own visibility
// flag. Bars lie along the inner edge of the inset.
bool CContainerUI::ProcessScrollBar(const UiRect& content, int cxRequired, int cyRequired) {
    bool changed = false;
    if (m_vscroll) {
        bool need = cyRequired > content.GetHeight();
        if (need != m_vscroll->IsOwnVisible()) {
            m_vscroll->SetVisible(need);
            changed = true;
        }
        m_vscroll->SetScrollRange(need ? cyRequired - content.GetHeight() : 0);
        m_vscroll->SetPos({m_rcItem.right - m_rcInset.right - m_vscroll->GetThickness(), m_rcItem.top + m_rcInset.top,
                           m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom},
                          false);
    }
    if (m_hscroll) {
        bool need = cxRequired > content.GetWidth();
        if (need != m_hscroll->IsOwnVisible()) {
            m_hscroll->SetVisible(need);
            changed = true;
        }
        m_hscroll->SetScrollRange(need ? cxRequired - content.GetWidth() : 0);
        m_hscroll->SetPos({m_rcItem.left + m_rcInset.left, m_rcItem.bottom - m_rcInset.bottom - m_hscroll->GetThickness(),
                           m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom},
                          false);
    }
    return changed;
}

void CContainerUI::SetPos(UiRect rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    if (m_vscroll && m_vscroll->GetScrollRange() == 0 && !m_vscroll->IsOwnVisible()) m_vscroll->SetVisible(false);
    if (m_hscroll && m_hscroll->GetScrollRange() == 0 && !m_hscroll->IsOwnVisible()) m_hscroll->SetVisible(false);
    // A scroll bar that appears narrows the content, so lay out at most twice.
    for (int pass = 0; pass < 2; ++pass) {
        LayoutChildren(GetContentRect());
        // LayoutChildren sets m_updateNeeded through ProcessScrollBar; the second pass uses the
        // narrowed content rectangle, and layout stops after it even if a bar changed again.
        if (!m_updateNeeded) break;
        m_updateNeeded = false;
    }
}

// Each visible, non-floating child fills the whole content rectangle minus its padding, moved by
// the scroll offset. With a required size of 0, every present bar is hidden and its range set to
// 0.
void CContainerUI::LayoutChildren(const UiRect& content) {
    UiSize scroll = GetScrollPos();
    for (auto& item : m_items) {
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            SetFloatPos(item.get());
            continue;
        }
        UiRect rc = content;
        rc.Deflate(item->GetPadding());
        rc.Offset(-scroll.cx, -scroll.cy);
        item->SetPos(rc, false);
    }
    m_updateNeeded = ProcessScrollBar(content, 0, 0);
}

void CContainerUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
}

void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    // Intern visibility reaches each direct child, which passes it further down if it is a
    // container.
    for (auto& item : m_items) item->SetInternVisible(visible);
}

// Visible scroll bars are tested before children. With UIFIND_HITTEST, a non-floating child is
// skipped when the point lies outside the content rectangle, and the container itself answers only
// if mouse input is enabled. Without hit testing, the container answers whenever no bar or child
// does.
CControlUI* CContainerUI::FindControlAt(UiPoint pt, UINT flags) {
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_HITTEST) && !m_rcItem.Contains(pt)) return nullptr;
    if (m_vscroll && m_vscroll->IsVisible())
        if (auto* c = m_vscroll->FindControlAt(pt, flags)) return c;
    if (m_hscroll && m_hscroll->IsVisible())
        if (auto* c = m_hscroll->FindControlAt(pt, flags)) return c;
    if (m_mouseChildEnabled) {
        UiRect content = GetContentRect();
        // Later children paint on top, so they are hit first; floating
        // children may lie outside the content rectangle.
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (!(*it)->IsFloat() && (flags & UIFIND_HITTEST) && !content.Contains(pt)) continue;
            if (auto* c = (*it)->FindControlAt(pt, flags)) return c;
        }
    }
    if ((flags & UIFIND_HITTEST) && !m_mouseEnabled) return nullptr;
    return this;
}

// Pre-order: this container first, then each child's subtree in order. Scroll bars are not
// visited.
void CContainerUI::ForEach(const std::function<void(CControlUI&)>& fn) {
    fn(*this);
    for (auto& item : m_items) item->ForEach(fn);
}

// Order of painting: own background, then non-floating children clipped to the content rectangle,
// then floating children limited only to the container's visible part, then the scroll bars on
// top. Children that miss the area are skipped.
void CContainerUI::DoPaint(CRenderContext& ctx, const UiRect& rcPaint) {
    UiRect visible = m_rcItem.Intersect(rcPaint);
    if (visible.IsEmpty()) return;
    CControlUI::DoPaint(ctx, rcPaint);
    UiRect content = GetContentRect().Intersect(rcPaint);
    if (!content.IsEmpty()) {
        ctx.PushClip(content);
        for (auto& item : m_items) {
            if (!item->IsVisible() || item->IsFloat()) continue;
            if (item->GetPos().Intersect(content).IsEmpty()) continue;
            item->DoPaint(ctx, content);
        }
        ctx.PopClip();
    }
    for (auto& item : m_items) {
        if (!item->IsVisible() || !item->IsFloat()) continue;
        if (item->GetPos().Intersect(visible).IsEmpty()) continue;
        item->DoPaint(ctx, visible);
    }
    if (m_vscroll && m_vscroll->IsVisible()) m_vscroll->DoPaint(ctx, rcPaint);
    if (m_hscroll && m_hscroll->IsVisible()) m_hscroll->DoPaint(ctx, rcPaint);
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_vscroll && m_vscroll->IsVisible() && IsEnabledInTree()) {
        // lParam gives the notch count when non-zero. Otherwise wParam 0 counts as +1 notch
        // (scrolling up 48) and any other value as -1.
        int notches = event.lParam != 0 ? static_cast<int>(event.lParam) : (event.wParam == 0 ? 1 : -1);
        ScrollSmoothly(-notches * kWheelStep);
        return;
    }
    if (event.Type == UIEVENT_TIMER && event.wParam == kSmoothScrollTimer) {
        int pos = GetScrollPos().cy;
        int diff = m_smoothTarget - pos;
        // The step is a quarter of the remaining distance, at least 1 px in the direction of
        // travel. Toward 96 from 0 the steps are 24, 18, 13 and so on. C++ division truncates
        // toward zero, so a diff of -3 gives 0, which becomes -1.
        int step = diff / 4;
        if (step == 0) step = diff > 0 ? 1 : -1;
        // Within 1 px, including a diff of 0, the step is exactly the remainder.
        if (std::abs(diff) <= 1 || diff == 0) step = diff;
        SetScrollPos({GetScrollPos().cx, pos + step});
        // Stops once the target is reached or the position did not move. The target is synced to
        // the real position, so ScrollSmoothly no longer sees a running animation.
        if (GetScrollPos().cy == m_smoothTarget || GetScrollPos().cy == pos) {
            m_smoothTarget = GetScrollPos().cy;
            if (m_manager) m_manager->KillTimer(this, kSmoothScrollTimer);
        }
        return;
    }
    if (event.Type == UIEVENT_CONTEXTMENU && m_contextMenu) {
        // The mouse point is packed into lParam, and the event is consumed without reaching the
        // base class.
        SendNotify(DUI_MSGTYPE_MENU, 0, MakeLParam(event.ptMouse.x, event.ptMouse.y));
        return;
    }
    CControlUI::DoEvent(event);
}

}  // namespace kit
