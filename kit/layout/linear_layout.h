#pragma once
// The sizing rule shared by the vertical and horizontal layouts, written once
// for a main axis and a cross axis.

#include <memory>
#include <vector>

#include "kit/core/control_ui.h"

namespace kit::detail {

struct LinearLayoutResult {
    int mainRequired = 0;   // content length along the main axis
    int crossRequired = 0;  // widest child across it
};

// Positions the children inside content, shifted by the scroll offset.
// vertical selects the main axis; crossAlign is 0 start, 1 centre, 2 end.
LinearLayoutResult LayoutLinear(const std::vector<std::unique_ptr<CControlUI>>& items, const UiRect& content,
                                UiSize scroll, int childPadding, bool vertical, int crossAlign,
                                const std::function<void(CControlUI*)>& placeFloat);

}  // namespace kit::detail
