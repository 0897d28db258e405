/*
 * Draws a number's decimal digits as stroked seven-segment paths, laid out left to right around a
 * centre point. A negative number is drawn by its magnitude, with no sign.
 */
#include "digit_glyphs.h"

#include <QPainterPath>
#include <QPen>
#include <array>
#include <string>

namespace skin_art {
namespace {

// Seven segments, a to g, as bits 0 to 6.
constexpr std::array<int, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
// Digit width and the gap between digits, both as fractions of the digit height.
constexpr qreal kWidthRatio = 0.56;
constexpr qreal kGapRatio = 0.30;

QPainterPath DigitPath(int digit, QPointF topLeft, qreal h) {
    const qreal w = h * kWidthRatio;
    const qreal x = topLeft.x();
    const qreal y = topLeft.y();
    QPainterPath path;
    if (digit == 1) {
        // A bare vertical bar reads as a stray line; the flag makes it a one.
        path.moveTo(x + w * 0.2, y + h * 0.22);
        path.lineTo(x + w * 0.62, y);
        path.lineTo(x + w * 0.62, y + h);
        return path;
    }
    // The six corner points of the digit box. Segments a to f go clockwise round it from the top,
    // and g crosses the middle.
    const QPointF tl{x, y}, tr{x + w, y}, ml{x, y + h / 2}, mr{x + w, y + h / 2}, bl{x, y + h}, br{x + w, y + h};
    const std::array<std::pair<QPointF, QPointF>, 7> segment = {{
        {tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr},
    }};
    const int mask = kSegments[static_cast<size_t>(digit)];
    for (size_t s = 0; s < segment.size(); ++s) {
        if (!(mask & (1 << s))) continue;
        path.moveTo(segment[s].first);
        path.lineTo(segment[s].second);
    }
    return path;
}

}  // namespace

void DrawNumber(QPainter& painter, int number, QPointF centre, qreal height, const QColor& colour) {
    const std::string digits = std::to_string(number < 0 ? -number : number);
    const qreal w = height * kWidthRatio;
    // Width of the whole number: for example, height 10 with two digits gives 5.6 × 2 + 3 × 1 =
    // 14.2.
    const qreal total = w * static_cast<qreal>(digits.size()) + height * kGapRatio * static_cast<qreal>(digits.size() - 1);
    QPointF topLeft{centre.x() - total / 2, centre.y() - height / 2};
    QPen pen(colour, height * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // save and restore leave the caller's pen and brush as they were.
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (char c : digits) {
        painter.drawPath(DigitPath(c - '0', topLeft, height));
        topLeft.rx() += w + height * kGapRatio;
    }
    painter.restore();
}

}  // namespace skin_art
