/*
 * Draws a round numbered badge on a transparent canvas. A hovered badge gets a faint halo, an
 * accent fill and a white number. An idle one gets a bordered dark disc with a soft-coloured
 * number.
 */
#include "key_icons.h"

#include <QPainter>
#include <QPen>

#include "canvas.h"
#include "digit_glyphs.h"
#include "skin_palette.h"

namespace skin_art {

QImage KeyIcon(int number, bool hovered, qreal scale) {
    QImage image = Canvas(kKeyIconSize, kKeyIconSize, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kKeyIconSize / 2.0, kKeyIconSize / 2.0);
    // The 1.5 margin keeps the border and the halo's extra 1.2 inside the canvas.
    const qreal radius = kKeyIconSize / 2.0 - 1.5;
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x4F, 0x8C, 0xFF, 60));
        painter.drawEllipse(centre, radius + 1.2, radius + 1.2);
        painter.setBrush(palette::kAccent);
        painter.drawEllipse(centre, radius - 1, radius - 1);
    } else {
        painter.setPen(QPen(palette::kBorder, 1.2));
        painter.setBrush(QColor(0x26, 0x2A, 0x33));
        painter.drawEllipse(centre, radius - 0.5, radius - 0.5);
    }
    // Two-digit numbers are drawn at 9.5 rather than 11, so they fit the disc.
    DrawNumber(painter, number, centre, number >= 10 ? 9.5 : 11, hovered ? QColor(Qt::white) : palette::kTextSoft);
    return image;
}

}  // namespace skin_art
