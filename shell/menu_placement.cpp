#include "shell/menu_placement.h"

namespace shell {
namespace {

// One axis: keep the far edge inside [lo, hi); a menu larger than the area
// starts at the area's beginning.
int PlaceAxis(int start, int extent, int lo, int hi) {
    if (start + extent <= hi) return start;
    if (extent < hi - lo) return hi - extent;
    return lo;
}

}  // namespace

kit::UiPoint PlaceMenu(kit::UiPoint requested, kit::UiSize size, const kit::UiRect& workArea) {
    return {PlaceAxis(requested.x, size.cx, workArea.left, workArea.right),
            PlaceAxis(requested.y, size.cy, workArea.top, workArea.bottom)};
}

}  // namespace shell
