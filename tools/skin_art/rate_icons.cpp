/*
 * Draws one report-rate tile: a rounded face, plain or filled with the accent gradient when
 * marked, with four bars of rising height centred on it. The first `step` bars are lit, and in the
 * marked look each lit bar sits on a translucent halo drawn just before it.
 */
#include "rate_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "canvas.h"
#include "skin_palette.h"

namespace skin_art {
namespace {

constexpr int kBars = 4;
constexpr qreal kBarWidth = 7;
constexpr qreal kBarGap = 5;

}  // namespace

QImage RateIcon(int step, bool marked, qreal scale) {
    QImage image = Canvas(kRateIconWidth, kRateIconHeight, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset puts the one-pixel border on pixel centres, so the antialiased stroke
    // stays sharp and inside the image.
    const QRectF face(0.5, 0.5, kRateIconWidth - 1, kRateIconHeight - 1);
    if (marked) {
        QLinearGradient fill(0, 0, 0, kRateIconHeight);
        fill.setColorAt(0.0, palette::kAccentLifted);
        fill.setColorAt(1.0, palette::kAccentDeep);
        painter.setPen(QPen(palette::kAccent, 1));
        painter.setBrush(fill);
    } else {
        painter.setPen(QPen(palette::kBorder, 1));
        painter.setBrush(palette::kPanelRaised);
    }
    painter.drawRoundedRect(face, 8, 8);

    // Four bars of 7 with three gaps of 5 make a group 43 wide, so on the 84-wide tile it starts
    // at 20.5.
    const qreal total = kBars * kBarWidth + (kBars - 1) * kBarGap;
    const qreal left = (kRateIconWidth - total) / 2;
    const qreal baseline = kRateIconHeight - 10;
    const qreal tallest = kRateIconHeight - 20;
    for (int i = 0; i < kBars; ++i) {
        // Heights rise by a quarter of the tallest each time. On a 44-high tile the tallest is 24,
        // so the bars are 6, 12, 18 and 24 high, and all stand on the baseline at 34.
        const qreal h = tallest * (i + 1) / kBars;
        const QRectF bar(left + i * (kBarWidth + kBarGap), baseline - h, kBarWidth, h);
        // A step of 0 lights no bar, and any step above 4 lights all four.
        const bool lit = i < step;
        QColor colour = lit ? (marked ? QColor(0xA8, 0xC6, 0xFF) : palette::kTextDim) : QColor(0x34, 0x39, 0x46);
        if (lit && marked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x4F, 0x8C, 0xFF, 90));
            painter.drawRoundedRect(bar.adjusted(-2, -2, 2, 2), 3.5, 3.5);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(bar, 2, 2);
    }
    return image;
}

}  // namespace skin_art
