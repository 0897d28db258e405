/*
 * Lays out a vertical container through the shared linear layout, using the vertical main axis and
 * the horizontal child alignment.
 */
#include "kit/layout/vertical_layout_ui.h"

#include "kit/core/ui_attributes.h"
#include "kit/layout/linear_layout.h"

namespace kit {

void* CVerticalLayoutUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "VerticalLayout")) return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::LayoutChildren(const UiRect& content) {
    auto r = detail::LayoutLinear(m_items, content, GetScrollPos(), m_childPadding, true, m_childAlign,
                                  [this](CControlUI* c) { SetFloatPos(c); });
    // The required width, which is the cross extent here, goes first and the required height
    // second.
    m_updateNeeded = ProcessScrollBar(content, r.crossRequired, r.mainRequired);
}

}  // namespace kit
