/*
 * Positions the children of a vertical or horizontal container in three passes over one list. The
 * first pass estimates every in-flow child and totals the fixed lengths, the minimums, the
 * paddings and the gaps. The second runs only on overflow and shrinks fixed children toward their
 * minimums. The third hands the leftover to zero-length children, places each one along the main
 * axis and aligns it across that axis. Axis maps main and cross to width or height, so each pass
 * is written once. Hidden and floating children take no room, and the caller's callback places
 * floating ones.
 */
#include "kit/layout/linear_layout.h"

#include <algorithm>

namespace kit::detail {
namespace {

// Views a rectangle or size along a main axis so one algorithm serves both
// directions.
struct Axis {
    bool vertical;
    int Main(UiSize s) const { return vertical ? s.cy : s.cx; }
    int Cross(UiSize s) const { return vertical ? s.cx : s.cy; }
    int MainLen(const UiRect& r) const { return vertical ? r.GetHeight() : r.GetWidth(); }
    int CrossLen(const UiRect& r) const { return vertical ? r.GetWidth() : r.GetHeight(); }
    int MainStart(const UiRect& r) const { return vertical ? r.top : r.left; }
    int CrossStart(const UiRect& r) const { return vertical ? r.left : r.top; }
    int PadMainBefore(const UiRect& p) const { return vertical ? p.top : p.left; }
    int PadMainAfter(const UiRect& p) const { return vertical ? p.bottom : p.right; }
    int PadCrossBefore(const UiRect& p) const { return vertical ? p.left : p.top; }
    int PadCrossAfter(const UiRect& p) const { return vertical ? p.right : p.bottom; }
    int MinMain(const CControlUI& c) const { return vertical ? c.GetMinHeight() : c.GetMinWidth(); }
    int MaxMain(const CControlUI& c) const { return vertical ? c.GetMaxHeight() : c.GetMaxWidth(); }
    int MinCross(const CControlUI& c) const { return vertical ? c.GetMinWidth() : c.GetMinHeight(); }
    int MaxCross(const CControlUI& c) const { return vertical ? c.GetMaxWidth() : c.GetMaxHeight(); }
    UiRect Make(int mainPos, int crossPos, int mainLen, int crossLen) const {
        if (vertical) return {crossPos, mainPos, crossPos + crossLen, mainPos + mainLen};
        return {mainPos, crossPos, mainPos + mainLen, crossPos + crossLen};
    }
};

// A maximum below the minimum gives way to it: Clamp(50, 20, 10) returns 20.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, std::max(lo, hi))); }

}  // namespace

LinearLayoutResult LayoutLinear(const std::vector<std::unique_ptr<CControlUI>>& items, const UiRect& content,
                                UiSize scroll, int childPadding, bool vertical, int crossAlign,
                                const std::function<void(CControlUI*)>& placeFloat) {
    const Axis ax{vertical};
    UiSize available{content.GetWidth(), content.GetHeight()};
    const int availMain = ax.MainLen(content);
    const int availCross = ax.CrossLen(content);

    // First pass: what the fixed children take and how many share the rest.
    int adjustables = 0;
    int fixedTotal = 0;
    int counted = 0;
    // Indexed like items. Hidden and floating children keep a zero size here and are skipped in
    // every later pass.
    std::vector<UiSize> estimates(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        CControlUI& c = *items[i];
        if (!c.IsVisible() || c.IsFloat()) continue;
        UiSize sz = c.EstimateSize(available);
        estimates[i] = sz;
        int main = ax.Main(sz);
        // A zero main length marks an adjustable child. Only its minimum is reserved now, and it
        // gets a share of the leftover later.
        if (main == 0) {
            ++adjustables;
            fixedTotal += ax.MinMain(c);
        } else {
            fixedTotal += Clamp(main, ax.MinMain(c), ax.MaxMain(c));
        }
        fixedTotal += ax.PadMainBefore(c.GetPadding()) + ax.PadMainAfter(c.GetPadding());
        ++counted;
    }
    if (counted > 1) fixedTotal += (counted - 1) * childPadding;

    // Too little room: fixed children with a smaller minimum give way, each
    // in proportion to what it can give, so the row's end stays in view.
    std::vector<int> shrink(items.size(), 0);
    // Example: 100 is available and 130 is needed, with fixed children estimating 60 (minimum 20)
    // and 40 (minimum 30). Room is 40 + 10 = 50 and the deficit is 30, so they shrink by 30*40/50
    // = 24 and 30*10/50 = 6.
    if (fixedTotal > availMain) {
        int room = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const CControlUI& c = *items[i];
            if (!c.IsVisible() || c.IsFloat() || ax.Main(estimates[i]) == 0 || ax.MinMain(c) <= 0) continue;
            room += std::max(0, Clamp(ax.Main(estimates[i]), ax.MinMain(c), ax.MaxMain(c)) - ax.MinMain(c));
        }
        // When room cannot cover the overflow, only room is taken. The row then still needs more
        // than the content holds, and the reported required length shows it.
        const int deficit = std::min(room, fixedTotal - availMain);
        int given = 0;
        for (size_t i = 0; i < items.size() && room > 0; ++i) {
            const CControlUI& c = *items[i];
            if (!c.IsVisible() || c.IsFloat() || ax.Main(estimates[i]) == 0 || ax.MinMain(c) <= 0) continue;
            const int can = std::max(0, Clamp(ax.Main(estimates[i]), ax.MinMain(c), ax.MaxMain(c)) - ax.MinMain(c));
            shrink[i] = static_cast<int>(static_cast<long long>(deficit) * can / room);
            given += shrink[i];
        }
        // Rounding leftovers from the first that can still give.
        for (size_t i = 0; i < items.size() && given < deficit; ++i) {
            const CControlUI& c = *items[i];
            if (!c.IsVisible() || c.IsFloat() || ax.Main(estimates[i]) == 0 || ax.MinMain(c) <= 0) continue;
            const int can = Clamp(ax.Main(estimates[i]), ax.MinMain(c), ax.MaxMain(c)) - ax.MinMain(c) - shrink[i];
            // Integer division can leave given short. With three children able to give 1 each
            // (room 3) and a deficit of 2, each first gets 0, and this loop hands 1 to each of the
            // first two.
            const int more = std::min(can, deficit - given);
            shrink[i] += more;
            given += more;
        }
        fixedTotal -= given;
    }

    // Adjustable children share the rest; the min height they were counted
    // with above comes back to them here.
    int rest = std::max(0, availMain - fixedTotal);
    // Example: 31 left over for 3 adjustable children gives each its minimum plus 10, and the last
    // one an extra 1.
    int share = adjustables > 0 ? rest / adjustables : 0;
    int remainder = adjustables > 0 ? rest - share * adjustables : 0;

    LinearLayoutResult result;
    // Positions start at the content edge minus the scroll offset, so scrolled children can lie
    // before the content rectangle.
    int pos = ax.MainStart(content) - (vertical ? scroll.cy : scroll.cx);
    int crossScroll = vertical ? scroll.cx : scroll.cy;
    int seen = 0;
    int adjustableSeen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CControlUI& c = *items[i];
        if (!c.IsVisible()) continue;
        if (c.IsFloat()) {
            placeFloat(&c);
            continue;
        }
        const UiRect& pad = c.GetPadding();
        int main = ax.Main(estimates[i]);
        if (main == 0) {
            ++adjustableSeen;
            main = ax.MinMain(c) + share + (adjustableSeen == adjustables ? remainder : 0);
        }
        // A shrunk child ends at its clamped length minus its part of the deficit, which never
        // takes it below its minimum.
        main = Clamp(main, ax.MinMain(c), ax.MaxMain(c)) - shrink[i];

        int padCross = ax.PadCrossBefore(pad) + ax.PadCrossAfter(pad);
        int cross = ax.Cross(estimates[i]);
        // A zero cross size stretches the child across the content, less its cross padding, before
        // the clamp.
        if (cross == 0) cross = availCross - padCross;
        cross = Clamp(cross, ax.MinCross(c), ax.MaxCross(c));

        int crossPos = ax.CrossStart(content) - crossScroll + ax.PadCrossBefore(pad);
        int freeCross = availCross - padCross - cross;
        // freeCross is negative when a child is wider than the room across. Centring and end
        // alignment then move it before the start.
        if (crossAlign == 1) crossPos += freeCross / 2;
        else if (crossAlign == 2) crossPos += freeCross;

        // The gap goes only between placed children, so floating and hidden ones add none.
        if (seen > 0) pos += childPadding;
        pos += ax.PadMainBefore(pad);
        c.SetPos(ax.Make(pos, crossPos, main, cross), false);
        pos += main + ax.PadMainAfter(pad);
        ++seen;
        result.crossRequired = std::max(result.crossRequired, cross + padCross);
    }
    // Measured from the scrolled start, so the result counts the length, paddings and gaps of
    // every placed child regardless of the scroll offset.
    result.mainRequired = pos - (ax.MainStart(content) - (vertical ? scroll.cy : scroll.cx));
    return result;
}

}  // namespace kit::detail
