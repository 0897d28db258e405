// The step list's pieces that need no window: the caption markup its rows
// draw, and the wheel glide.

#include <gtest/gtest.h>

#include "key_macro/macro_step_list.h"
#include "key_macro/smooth_scroll.h"

namespace {

using key_macro::CaptionPiece;
using key_macro::SmoothScroll;

// Gaps are written {x N} and icons {i path size index}, and the text after them is one piece. A
// string with a piece that does not parse, as in the last rows, stays whole as one text piece.
// Empty markup gives no pieces.
TEST(StepCaptionMarkup, SplitsGapsIconsAndText) {
    using P = CaptionPiece;
    struct Row {
        const char* markup;
        std::vector<P> pieces;
    };
    const Row rows[] = {
        {"{x 4}{i Image\\macroicons.png 18 2}{x 4}A",
         {{P::Gap, 4, 0, ""}, {P::Icon, 18, 2, "Image\\macroicons.png"}, {P::Gap, 4, 0, ""}, {P::Text, 0, 0, "A"}}},
        {"{x 4}{i Image\\macroicons.png 18 3}{x 4}X: -5  Y: 7",
         {{P::Gap, 4, 0, ""}, {P::Icon, 18, 3, "Image\\macroicons.png"}, {P::Gap, 4, 0, ""}, {P::Text, 0, 0, "X: -5  Y: 7"}}},
        // What is not markup stays text, braces included.
        {"{b}{", {{P::Text, 0, 0, "{b}{"}}},
        {"{x -3}{i a.png 0 1}ok", {{P::Text, 0, 0, "{x -3}{i a.png 0 1}ok"}}},
        {"", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(key_macro::ParseCaptionMarkup(row.markup), row.pieces) << row.markup;
}

// Ticks until Tick returns no delta, adding each delta to a position kept within -room..room. The
// callback tells Tick whether the list can still move in the sign of d. The default room is large
// enough that the glide fades out on its own.
std::vector<int> Glide(SmoothScroll& scroll, int room = 1 << 20) {
    std::vector<int> moves;
    int position = 0;
    while (auto delta = scroll.Tick([&](int d) { return d < 0 ? position + room > 0 : position < room; })) {
        moves.push_back(*delta);
        position += *delta;
    }
    return moves;
}

TEST(SmoothScroll, ANotchGlidesAndFadesAndTheOtherWayBrakesHarder) {
    SmoothScroll scroll;
    scroll.Notch(false);  // down
    // A down notch gives negative speed, yet the moves it produces are non-negative.
    EXPECT_EQ(scroll.Speed(), -8);
    const std::vector<int> down = Glide(scroll);
    ASSERT_FALSE(down.empty());
    for (std::size_t i = 0; i < down.size(); ++i) {
        EXPECT_GE(down[i], 0) << "down moves the position forward";
        if (i > 0) {
            EXPECT_LE(down[i], down[i - 1]) << "and fades";
        }
    }
    EXPECT_FALSE(scroll.IsRunning());

    // Two notches up in a row add up; a notch down then brakes by 12.
    scroll.Notch(true);
    EXPECT_EQ(scroll.Speed(), 8);
    scroll.Notch(true);
    EXPECT_EQ(scroll.Speed(), 16);
    scroll.Notch(false);
    // 16 - 12 = 4: a notch against the glide takes off 12 rather than adding 8.
    EXPECT_EQ(scroll.Speed(), 4);
    for (int i = 0; i < 40; ++i) scroll.Notch(true);
    // However many notches come, the speed stops at kMaxSpeed.
    EXPECT_EQ(scroll.Speed(), SmoothScroll::kMaxSpeed);
}

TEST(SmoothScroll, TheGlideEndsWhereTheListCannotMove) {
    SmoothScroll scroll;
    scroll.Notch(false);
    scroll.Notch(false);
    // With room 0 the callback refuses both directions, so the first Tick ends the glide, stops it
    // and drops the speed to 0.
    EXPECT_TRUE(Glide(scroll, 0).empty()) << "already at the end";
    EXPECT_FALSE(scroll.IsRunning());
    EXPECT_EQ(scroll.Speed(), 0);
}

}  // namespace
