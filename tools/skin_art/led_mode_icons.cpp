/*
 * Draws one small icon per LED mode on a transparent canvas kLedModeIconSize units square. Mode
 * numbers 0 to 5 select a drawing helper, and any other number draws the off sign. Each helper
 * sets its own pen and brush and draws at fixed coordinates.
 */
#include "led_mode_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <array>

#include "canvas.h"
#include "skin_palette.h"

namespace skin_art {
namespace {

constexpr qreal kSize = kLedModeIconSize;
const QPointF kCentre(kSize / 2, kSize / 2);

void Breathing(QPainter& p) {
    // The glow fades from a pale blue centre through the accent colour to full transparency at the
    // rim.
    QRadialGradient glow(kCentre, kSize / 2);
    glow.setColorAt(0.0, QColor(0x8F, 0xB6, 0xFF));
    glow.setColorAt(0.45, palette::kAccent);
    glow.setColorAt(1.0, QColor(0x4F, 0x8C, 0xFF, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(kCentre, kSize / 2, kSize / 2);
}

void Colourful(QPainter& p) {
    // Three dots in a triangle: red above, green and blue below.
    const std::array<std::pair<QPointF, QColor>, 3> dots = {{
        {{10, 5.5}, QColor(0xFF, 0x5A, 0x5A)}, {{5.5, 13.5}, QColor(0x4C, 0xE0, 0x7A)}, {{14.5, 13.5}, QColor(0x4F, 0x8C, 0xFF)},
    }};
    p.setPen(Qt::NoPen);
    for (const auto& [at, colour] : dots) {
        p.setBrush(colour);
        p.drawEllipse(at, 3.6, 3.6);
    }
}

void Rainbow(QPainter& p) {
    const std::array<QColor, 3> arcs = {QColor(0xFF, 0x5A, 0x5A), QColor(0xF5, 0xD0, 0x4C), QColor(0x4F, 0x8C, 0xFF)};
    p.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < arcs.size(); ++i) {
        // Radii shrink by 2.6 per arc (8.5, 5.9, 3.3) round one centre at y 15. Qt measures angles
        // in sixteenths of a degree, so 180 * 16 draws the upper half circle.
        const qreal r = 8.5 - 2.6 * static_cast<qreal>(i);
        p.setPen(QPen(arcs[i], 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(kCentre.x() - r, 15 - r, 2 * r, 2 * r), 0, 180 * 16);
    }
}

void Flowing(QPainter& p) {
    // The horizontal gradient colours the stroke red, yellow, green and blue from left to right.
    QLinearGradient flow(2, 0, kSize - 2, 0);
    flow.setColorAt(0.0, QColor(0xFF, 0x5A, 0x5A));
    flow.setColorAt(0.35, QColor(0xF5, 0xD0, 0x4C));
    flow.setColorAt(0.65, QColor(0x4C, 0xE0, 0x7A));
    flow.setColorAt(1.0, QColor(0x4F, 0x8C, 0xFF));
    p.setPen(QPen(QBrush(flow), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath wave;
    // Two cubic segments make one S-shaped wave from (3, 12) to (17, 8).
    wave.moveTo(3, 12);
    wave.cubicTo(6, 4, 9, 4, 10, 10);
    wave.cubicTo(11, 16, 14, 16, 17, 8);
    p.drawPath(wave);
}

void Waltz(QPainter& p) {
    p.setPen(Qt::NoPen);
    // Alpha 220 lets the overlap of the two discs show both colours.
    p.setBrush(QColor(0xE0, 0x5A, 0xD8, 220));
    p.drawEllipse(QPointF(7.5, 10), 5, 5);
    p.setBrush(QColor(0x4C, 0xD8, 0xE8, 220));
    p.drawEllipse(QPointF(12.5, 10), 5, 5);
}

void FourSeasons(QPainter& p) {
    const std::array<QColor, 4> seasons = {QColor(0x7E, 0xD9, 0x57), QColor(0xF5, 0xD0, 0x4C), QColor(0xF0, 0x8A, 0x3C),
                                           QColor(0x9F, 0xD4, 0xFF)};
    p.setPen(Qt::NoPen);
    const QRectF disc(2, 2, kSize - 4, kSize - 4);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(seasons[static_cast<size_t>(i)]);
        // Each quarter starts 90 degrees further clockwise and spans 90 degrees clockwise. The
        // quarters go top right, bottom right, bottom left, then top left.
        p.drawPie(disc, (90 - 90 * i) * 16, -90 * 16);
    }
}

void Off(QPainter& p) {
    p.setPen(QPen(palette::kTextDim, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kCentre, 7, 7);
    p.drawLine(QPointF(5.2, 14.8), QPointF(14.8, 5.2));
}

}  // namespace

QImage LedModeIcon(int mode, qreal scale) {
    QImage image = Canvas(kLedModeIconSize, kLedModeIconSize, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (mode) {
        case 0: Breathing(painter); break;
        case 1: Colourful(painter); break;
        case 2: Rainbow(painter); break;
        case 3: Flowing(painter); break;
        case 4: Waltz(painter); break;
        case 5: FourSeasons(painter); break;
        default: Off(painter); break;
    }
    return image;
}

}  // namespace skin_art
