/*
 * Shows one child of the tab layout at a time. m_curSel names that child, and every insertion,
 * removal and selection adjusts the index and then reapplies visibility to all children.
 */
#include "kit/layout/tab_layout_ui.h"

#include "kit/core/accessibility.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"

namespace kit {

void* CTabLayoutUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "TabLayout")) return this;
    return CContainerUI::GetInterface(name);
}

void CTabLayoutUI::ApplySelection() {
    // A selection of -1 hides every child.
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == m_curSel);
    NeedUpdate();
}

CControlUI* CTabLayoutUI::Add(std::unique_ptr<CControlUI> control) {
    return AddAt(std::move(control), GetCount());
}

CControlUI* CTabLayoutUI::AddAt(std::unique_ptr<CControlUI> control, int index) {
    CControlUI* added = CContainerUI::AddAt(std::move(control), index);
    if (!added) return nullptr;
    // The first child added becomes the selection. An insert at or before the selection moves it
    // on, so selection 2 with an insert at 1 becomes 3 and the same child stays shown.
    if (m_curSel < 0) m_curSel = GetItemIndex(added);
    else if (GetItemIndex(added) <= m_curSel && GetCount() > 1) ++m_curSel;
    ApplySelection();
    return added;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control)) return false;
    // Removing the selected child keeps the index, so the next child is shown. Past the end the
    // index falls back to the last child, or to -1 when none remain.
    if (index < m_curSel) --m_curSel;
    if (m_curSel >= GetCount()) m_curSel = GetCount() - 1;
    ApplySelection();
    return true;
}

void CTabLayoutUI::RemoveAll() {
    CContainerUI::RemoveAll();
    m_curSel = -1;
}

bool CTabLayoutUI::SelectItem(int index, bool triggerEvent) {
    if (index < 0 || index >= GetCount()) return false;
    if (index == m_curSel) return true;
    int old = m_curSel;
    m_curSel = index;
    ApplySelection();
    // old is -1 when nothing was selected before. The previous child is told only when GetItemAt
    // returns one.
    if (CControlUI* previous = GetItemAt(old)) accessibility::Changed(*previous, accessibility::Change::Selected);
    accessibility::Changed(*GetItemAt(index), accessibility::Change::Selected);
    if (triggerEvent) SendNotify(DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(m_curSel), old);
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control, bool triggerEvent) {
    return SelectItem(GetItemIndex(control), triggerEvent);
}

void CTabLayoutUI::SetAttribute(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "selectedid")) {
        // Never raises tabselect, and SelectItem rejects an index outside the current children.
        SelectItem(ParseInt(value), false);
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

}  // namespace kit
