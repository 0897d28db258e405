/*
 * Lays out a horizontal container through the shared linear layout, using the horizontal main axis
 * and the vertical child alignment.
 */
#include "kit/layout/horizontal_layout_ui.h"

#include "kit/core/ui_attributes.h"
#include "kit/layout/linear_layout.h"

namespace kit {

void* CHorizontalLayoutUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "HorizontalLayout")) return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::LayoutChildren(const UiRect& content) {
    auto r = detail::LayoutLinear(m_items, content, GetScrollPos(), m_childPadding, false, m_childVAlign,
                                  [this](CControlUI* c) { SetFloatPos(c); });
    // The required width is passed first and the required height second.
    m_updateNeeded = ProcessScrollBar(content, r.mainRequired, r.crossRequired);
}

}  // namespace kit
