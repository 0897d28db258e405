/*
 * Builds every mouse outline in the 200×330 unit space and maps it through one scale-and-offset
 * transform fixed by the constructor. The body is six cubic curves, mirror images about x = 100.
 * Each accessor builds a fresh path on every call, so the parts share no state beyond the
 * transform.
 */
#include "mouse_shape.h"

#include <algorithm>

namespace skin_art {
namespace {

QPainterPath UnitBody() {
    QPainterPath p;
    p.moveTo(100, 0);
    p.cubicTo(150, 0, 170, 36, 174, 96);
    p.cubicTo(178, 150, 196, 214, 190, 262);
    p.cubicTo(184, 310, 146, 330, 100, 330);
    p.cubicTo(54, 330, 16, 310, 10, 262);
    p.cubicTo(4, 214, 22, 150, 26, 96);
    p.cubicTo(30, 36, 50, 0, 100, 0);
    p.closeSubpath();
    return p;
}

QPainterPath RoundedRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

}  // namespace

MouseShape::MouseShape(const QRectF& frame) {
    // Taking the smaller ratio keeps the whole mouse inside the frame, and the leftover space is
    // split evenly to centre it. Example: a 180×264 frame at (40, 8) gives scale min(0.9, 0.8) =
    // 0.8 and a 160-wide mouse, so dx = 40 + 10 = 50 and dy = 8.
    m_scale = std::min(frame.width() / kUnitWidth, frame.height() / kUnitHeight);
    const qreal dx = frame.left() + (frame.width() - kUnitWidth * m_scale) / 2;
    const qreal dy = frame.top() + (frame.height() - kUnitHeight * m_scale) / 2;
    m_toFrame = QTransform(m_scale, 0, 0, m_scale, dx, dy);
}

QPainterPath MouseShape::Body() const { return Mapped(UnitBody()); }

QPainterPath MouseShape::MainButtons() const {
    // The cut covers the unit space down to y 138 at the sides. In the middle it bulges to (138 +
    // 480 + 480 + 138) / 8 = 154.5, so the buttons are the body's front above that curve.
    QPainterPath cut;
    cut.moveTo(0, 0);
    cut.lineTo(200, 0);
    cut.lineTo(200, 138);
    cut.cubicTo(150, 160, 50, 160, 0, 138);
    cut.closeSubpath();
    return Mapped(UnitBody().intersected(cut));
}

QPainterPath MouseShape::ButtonSeams() const {
    // These are three open subpaths, meant only to be stroked.
    QPainterPath p;
    p.moveTo(100, 2);
    p.lineTo(100, 30);
    p.moveTo(100, 92);
    p.lineTo(100, 96);
    p.moveTo(24, 134);
    p.cubicTo(60, 154, 140, 154, 176, 134);
    return Mapped(p);
}

QPainterPath MouseShape::Wheel() const { return Mapped(RoundedRect(90, 34, 20, 56, 9)); }

std::vector<QPainterPath> MouseShape::TopButtons() const {
    QPainterPath cycle;
    cycle.addEllipse(QPointF(100, 176), 9, 9);
    QPainterPath rear;
    rear.addEllipse(QPointF(100, 240), 11, 11);
    return {Mapped(RoundedRect(92, 100, 16, 11, 4)), Mapped(RoundedRect(92, 115, 16, 11, 4)), Mapped(cycle),
            Mapped(rear)};
}

std::vector<QPainterPath> MouseShape::SideButtons() const {
    return {Mapped(RoundedRect(17, 86, 8, 26, 4)), Mapped(RoundedRect(13, 124, 9, 40, 4.5)),
            Mapped(RoundedRect(11, 170, 9, 40, 4.5)), Mapped(RoundedRect(178, 150, 9, 34, 4.5)),
            Mapped(RoundedRect(181, 192, 9, 34, 4.5))};
}

QPainterPath MouseShape::LightStrip() const {
    // An open curve along the back from (24, 258) to (176, 258), dipping to y 314. pointAtPercent
    // walks it from left to right.
    QPainterPath p;
    p.moveTo(24, 258);
    p.cubicTo(30, 300, 62, 314, 100, 314);
    p.cubicTo(138, 314, 170, 300, 176, 258);
    return Mapped(p);
}

}  // namespace skin_art
