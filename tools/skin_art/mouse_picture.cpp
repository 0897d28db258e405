#include "mouse_picture.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <vector>

#include "canvas.h"
#include "digit_glyphs.h"
#include "mouse_painter.h"
#include "mouse_shape.h"
#include "skin_palette.h"

namespace skin_art {
namespace {

struct Marker {
    int number;
    QPointF target;  // in the mouse's unit space
    bool leftColumn;
};

// Buttons 1-8 are the ones every profile shares (left, right, wheel, back,
// forward, DPI up, DPI down, DPI cycle); 9-12 are the extra side and rear
// buttons.
constexpr std::array<Marker, 12> kMarkers = {{
    {1, {52, 72}, true},
    {2, {148, 72}, false},
    {3, {100, 62}, true},
    {4, {15.5, 190}, true},
    {5, {17.5, 144}, true},
    {6, {100, 105.5}, false},
    {7, {100, 120.5}, false},
    {8, {100, 176}, false},
    {9, {21, 99}, true},
    {10, {182.5, 167}, false},
    {11, {185.5, 209}, false},
    {12, {100, 240}, true},
}};

constexpr qreal kBadgeRadius = 13;
constexpr qreal kColumnInset = 20;

void PaintBadge(QPainter& painter, QPointF centre, int number) {
    painter.setPen(QPen(palette::kAccent, 1.6));
    painter.setBrush(palette::kPanelRaised);
    painter.drawEllipse(centre, kBadgeRadius, kBadgeRadius);
    DrawNumber(painter, number, centre, number >= 10 ? 9.5 : 11, palette::kText);
}

}  // namespace

QImage MousePicture(qreal scale) {
    QImage image = Canvas(kMousePictureWidth, kMousePictureHeight, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const MouseShape mouse(QRectF(62, 12, kMousePictureWidth - 124, kMousePictureHeight - 24));
    PaintMouse(painter, mouse);

    // The lit band, in the accent colour: glow first, then the line itself.
    const QPainterPath strip = mouse.LightStrip();
    painter.setBrush(Qt::NoBrush);
    for (int i = 4; i >= 1; --i) {
        painter.setPen(QPen(QColor(0x4F, 0x8C, 0xFF, 30), 3.0 * i, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(strip);
    }
    painter.setPen(QPen(QColor(0x8F, 0xB6, 0xFF), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(strip);

    // Badges in two columns, each column in the order of its targets so that
    // no two leader lines cross.
    for (bool left : {true, false}) {
        std::vector<Marker> column;
        for (const Marker& m : kMarkers)
            if (m.leftColumn == left) column.push_back(m);
        std::sort(column.begin(), column.end(), [](const Marker& a, const Marker& b) { return a.target.y() < b.target.y(); });
        const qreal top = mouse.Map({0, 20}).y();
        const qreal bottom = mouse.Map({0, 262}).y();
        const qreal x = left ? kColumnInset : kMousePictureWidth - kColumnInset;
        for (size_t i = 0; i < column.size(); ++i) {
            const qreal y = top + (bottom - top) * static_cast<qreal>(i) / static_cast<qreal>(column.size() - 1);
            const QPointF badge{x, y};
            const QPointF target = mouse.Map(column[i].target);
            const QPointF elbow{left ? x + 26 : x - 26, y};
            painter.setPen(QPen(QColor(0x6A, 0x72, 0x86), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(std::array<QPointF, 3>{badge, elbow, target}.data(), 3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x4F, 0x8C, 0xFF, 70));
            painter.drawEllipse(target, 5, 5);
            painter.setBrush(palette::kAccent);
            painter.drawEllipse(target, 2.6, 2.6);
            PaintBadge(painter, badge, column[i].number);
        }
    }
    return image;
}

}  // namespace skin_art
