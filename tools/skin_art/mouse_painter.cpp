/*
 * Paints a MouseShape onto the caller's painter in layers: shadow, gradient shell, side buttons,
 * main-button top, sheen, seams, ribbed wheel and top buttons. Each later layer covers the earlier
 * ones, so this order decides what shows. Widths and offsets are multiplied by the shape's scale.
 * The painter's state is saved and restored around all of it.
 */
#include "mouse_painter.h"

#include <QLinearGradient>
#include <QPen>
#include <QRadialGradient>

#include "skin_palette.h"

namespace skin_art {
namespace {

void FillWithBorder(QPainter& painter, const QPainterPath& path, const QBrush& fill, const QColor& border, qreal width) {
    // Both brush and pen stay set afterwards, and later draws rely on resetting them.
    painter.setBrush(fill);
    painter.setPen(QPen(border, width));
    painter.drawPath(path);
}

}  // namespace

void PaintMouse(QPainter& painter, const MouseShape& mouse) {
    const qreal s = mouse.Scale();
    const QPainterPath body = mouse.Body();
    const QRectF box = body.boundingRect();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Soft shadow: the outline widened in fading steps.
    painter.setBrush(Qt::NoBrush);
    // Six strokes of the body, shifted 3·s down, narrow from 18·s to 3·s wide. Each has alpha 16.
    // Where they overlap, the alpha stacks, so the shadow is darkest along the outline, up to 6 ×
    // 16.
    for (int i = 6; i >= 1; --i) {
        painter.setPen(QPen(QColor(0, 0, 0, 16), 3.0 * i * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(body.translated(0, 3 * s));
    }

    QLinearGradient shell(box.topLeft(), box.topRight());
    shell.setColorAt(0.0, QColor(0x25, 0x29, 0x32));
    shell.setColorAt(0.5, QColor(0x36, 0x3C, 0x49));
    shell.setColorAt(1.0, QColor(0x25, 0x29, 0x32));
    FillWithBorder(painter, body, shell, palette::kBorderHot, 1.2 * s);

    for (const QPainterPath& side : mouse.SideButtons())
        FillWithBorder(painter, side, QColor(0x40, 0x46, 0x55), palette::kBorderHot, 1.0 * s);

    QLinearGradient buttons(box.topLeft(), QPointF(box.left(), box.top() + box.height() * 0.45));
    buttons.setColorAt(0.0, QColor(0x3E, 0x44, 0x52));
    buttons.setColorAt(1.0, QColor(0x31, 0x36, 0x42));
    // A zero-width transparent pen gives the main buttons no outline; the seams drawn later mark
    // their edges.
    FillWithBorder(painter, mouse.MainButtons(), buttons, Qt::transparent, 0);

    // A sheen on the front left, as if lit from above.
    QRadialGradient sheen(mouse.Map({70, 60}), 70 * s);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 26));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    painter.drawPath(body);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette::kWindow, 2.0 * s, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(mouse.ButtonSeams());

    const QPainterPath wheel = mouse.Wheel();
    FillWithBorder(painter, wheel, QColor(0x17, 0x19, 0x1F), palette::kBorderHot, 1.0 * s);
    // The inner save lets the wheel clip be dropped before the top buttons are drawn.
    painter.save();
    painter.setClipPath(wheel);
    painter.setPen(QPen(QColor(0x3A, 0x40, 0x4E), 1.6 * s));
    const QRectF w = wheel.boundingRect();
    // Ribs are drawn across the whole bounding box, starting 4·s below its top and spaced every
    // 5·s. The clip keeps them inside the rounded outline.
    for (qreal y = w.top() + 4 * s; y < w.bottom(); y += 5 * s) painter.drawLine(QPointF(w.left(), y), QPointF(w.right(), y));
    painter.restore();

    for (const QPainterPath& top : mouse.TopButtons())
        FillWithBorder(painter, top, QColor(0x22, 0x26, 0x2F), palette::kBorderHot, 1.0 * s);

    painter.restore();
}

}  // namespace skin_art
