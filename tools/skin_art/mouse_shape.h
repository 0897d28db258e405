#pragma once
// The mouse seen from above, in one place so that the labelled picture and
// the lighting preview show the same mouse. Parts are built in a unit space
// (200 wide, 330 tall, front at the top) and mapped into the given frame.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <vector>

namespace skin_art {

class MouseShape {
public:
    static constexpr qreal kUnitWidth = 200;
    static constexpr qreal kUnitHeight = 330;

    // Scales uniformly to fit frame, centred.
    explicit MouseShape(const QRectF& frame);

    QPainterPath Body() const;
    QPainterPath MainButtons() const;      // the two main buttons' shared front part
    QPainterPath ButtonSeams() const;      // lines between buttons and body, as strokes
    QPainterPath Wheel() const;
    std::vector<QPainterPath> TopButtons() const;   // DPI up, DPI down, DPI cycle, rear button
    std::vector<QPainterPath> SideButtons() const;  // left front, left forward, left back, right front, right rear
    QPainterPath LightStrip() const;       // the lit band around the back, as a stroke path

    QPointF Map(QPointF unit) const { return m_toFrame.map(unit); }
    qreal Scale() const { return m_scale; }

private:
    QPainterPath Mapped(const QPainterPath& unit) const { return m_toFrame.map(unit); }

    QTransform m_toFrame;
    qreal m_scale = 1;
};

}  // namespace skin_art
