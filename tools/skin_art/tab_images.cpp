/*
 * Draws the two 48×40 nine-grid source images of the section tab. One is a plain raised face with
 * a border; the other is a face with the accent gradient and a light bar near its bottom edge.
 */
#include "tab_images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "canvas.h"
#include "skin_palette.h"

namespace skin_art {
namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 40;
constexpr qreal kRadius = 8;

QImage Blank(qreal scale) { return Canvas(kWidth, kHeight, scale); }

// The half-pixel inset lets the one-pixel border fall on pixel centres and stay inside the 48×40
// image.
const QRectF kFace(0.5, 0.5, kWidth - 1, kHeight - 1);

}  // namespace

QImage TabNormal(qreal scale) {
    QImage image = Blank(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::kBorder, 1));
    painter.setBrush(palette::kPanelRaised);
    painter.drawRoundedRect(kFace, kRadius, kRadius);
    return image;
}

QImage TabPushed(qreal scale) {
    QImage image = Blank(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, kHeight);
    fill.setColorAt(0.0, palette::kAccentLifted);
    fill.setColorAt(1.0, palette::kAccentDeep);
    painter.setPen(QPen(palette::kAccent, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(kFace, kRadius, kRadius);
    // The bar along the bottom stays in the stretched middle of the grid.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8F, 0xB6, 0xFF));
    // The bar spans x 12 to 36, which leaves the 12-pixel corners that are not stretched clear of
    // it. Vertically it covers y 35.5 to 38, just above the bottom border.
    painter.drawRoundedRect(QRectF(kTabCorner, kHeight - 4.5, kWidth - 2 * kTabCorner, 2.5), 1.25, 1.25);
    return image;
}

}  // namespace skin_art
