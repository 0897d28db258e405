/*
 * Draws the macro page's step-icon strip and both faces of the record button. MacroIconStrip
 * places one icon per cell of kMacroIconSize, left to right: a clock, a green up arrow, a blue
 * down arrow and a violet four-way cross. Each helper draws into the cell whose left edge is x.
 * The coordinates are in the unscaled size, and scale is handed only to Canvas.
 */
#include "macro_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "canvas.h"
#include "skin_palette.h"

namespace skin_art {
namespace {

// The channels of kRecordRed also appear as literals, with alpha, in RecordButton's rings, so
// changing one alone splits the colours.
const QColor kRecordRed{0xE5, 0x48, 0x48};
const QColor kReleaseGreen{0x5C, 0xC8, 0x8C};
const QColor kPressBlue{0x6F, 0xA3, 0xFF};
const QColor kDelayAmber{0xF0, 0xB4, 0x4C};
const QColor kMoveViolet{0xB4, 0x8C, 0xF5};

// An arrow pointing up (or down) inside the icon cell at x.
void Arrow(QPainter& painter, qreal x, bool up, const QColor& colour) {
    // With s = 18, the head is a 12-wide triangle. Its tip sits 2.5 in from one edge and its base
    // 9.5 in, and a 4-wide shaft runs 6.5 long toward the other edge.
    const qreal s = kMacroIconSize;
    QPainterPath head;
    const qreal tip = up ? 2.5 : s - 2.5;
    const qreal base = up ? 9.5 : s - 9.5;
    head.moveTo(x + s / 2, tip);
    head.lineTo(x + s / 2 + 6, base);
    head.lineTo(x + s / 2 - 6, base);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(head);
    // The shaft overlaps the head's base so that the two join. For up, the base is at 9.5 and the
    // shaft runs from 9 to 15.5. For down, the base is at 8.5 and the shaft runs from 3 to 9.5.
    painter.drawRoundedRect(QRectF(x + s / 2 - 2, up ? base - 0.5 : 3, 4, s - 9.5 - 2), 1, 1);
}

// A ring inset 2 from the cell's edges, with two round-capped hands from the centre: one straight
// up to y 5.5 and a short one to the lower right.
void Clock(QPainter& painter, qreal x) {
    const qreal s = kMacroIconSize;
    painter.setPen(QPen(kDelayAmber, 1.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(x + 2, 2, s - 4, s - 4));
    painter.setPen(QPen(kDelayAmber, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x + s / 2, s / 2), QPointF(x + s / 2, 5.5));
    painter.drawLine(QPointF(x + s / 2, s / 2), QPointF(x + s / 2 + 3.5, s / 2 + 2));
}

// The crossing lines stop 3 short of each edge. Each triangular head has its tip 0.5 from the
// edge, so it reaches past the end of its line.
void Movement(QPainter& painter, qreal x) {
    const qreal s = kMacroIconSize, c = s / 2;
    painter.setPen(QPen(kMoveViolet, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x + 3, c), QPointF(x + s - 3, c));
    painter.drawLine(QPointF(x + c, 3), QPointF(x + c, s - 3));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMoveViolet);
    // The lambda fills with whatever pen and brush are set, so it must come after the no-pen and
    // violet brush above.
    auto head = [&](QPointF tip, QPointF a, QPointF b) {
        QPainterPath path;
        path.moveTo(tip);
        path.lineTo(a);
        path.lineTo(b);
        path.closeSubpath();
        painter.drawPath(path);
    };
    head({x + c, 0.5}, {x + c - 3.5, 4.5}, {x + c + 3.5, 4.5});
    head({x + c, s - 0.5}, {x + c - 3.5, s - 4.5}, {x + c + 3.5, s - 4.5});
    head({x + 0.5, c}, {x + 4.5, c - 3.5}, {x + 4.5, c + 3.5});
    head({x + s - 0.5, c}, {x + s - 4.5, c - 3.5}, {x + s - 4.5, c + 3.5});
}

}  // namespace

// The cell order must match the step list's numbering: delay, release, press, movement.
QImage MacroIconStrip(qreal scale) {
    QImage image = Canvas(kMacroIconSize * kMacroIcons, kMacroIconSize, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Clock(painter, 0);
    Arrow(painter, kMacroIconSize, true, kReleaseGreen);
    Arrow(painter, 2 * kMacroIconSize, false, kPressBlue);
    Movement(painter, 3 * kMacroIconSize);
    return image;
}

QImage RecordButton(bool recording, qreal scale) {
    QImage image = Canvas(kRecordButtonWidth, kRecordButtonHeight, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The face is inset by half a pixel so that the 1-wide antialiased border covers whole pixels.
    const QRectF face(0.5, 0.5, kRecordButtonWidth - 1, kRecordButtonHeight - 1);
    painter.setPen(QPen(recording ? kRecordRed : palette::kBorder, 1));
    painter.setBrush(recording ? QColor(0x4A, 0x20, 0x24) : palette::kPanelRaised);
    painter.drawRoundedRect(face, 10, 10);

    // The mark is centred in the left part: x = 40 / 2 + 2 = 22, y = 20.
    const QPointF centre(kRecordButtonMarkWidth / 2.0 + 2, kRecordButtonHeight / 2.0);
    painter.setPen(Qt::NoPen);
    if (recording) {
        // A soft ring says "live"; the square is the stop mark.
        painter.setBrush(QColor(0xE5, 0x48, 0x48, 70));
        painter.drawEllipse(centre, 12, 12);
        painter.setBrush(QColor(0xFF, 0xEE, 0xEE));
        painter.drawRoundedRect(QRectF(centre.x() - 5.5, centre.y() - 5.5, 11, 11), 2, 2);
    } else {
        // When idle, a faint halo of radius 10 surrounds a solid red dot of radius 6.5.
        painter.setBrush(QColor(0xE5, 0x48, 0x48, 60));
        painter.drawEllipse(centre, 10, 10);
        painter.setBrush(kRecordRed);
        painter.drawEllipse(centre, 6.5, 6.5);
    }
    return image;
}

}  // namespace skin_art
