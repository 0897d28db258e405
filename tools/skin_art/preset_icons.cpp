/*
 * Draws the preset glyphs. Presets 0 to 4 are gun outlines, each from one Proportions row; 5 and 6
 * are stacks of cartridges; any other number draws a sight with shot marks. Coordinates are in the
 * unscaled icon size, and scale goes only to Canvas.
 */
#include "preset_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "canvas.h"
#include "skin_palette.h"

namespace skin_art {
namespace {

struct Proportions {
    qreal barrel;    // length of the barrel in front of the body
    qreal stock;     // length of the stock behind the grip
    qreal magazine;  // depth of the magazine
    bool curvedMagazine;
    bool sight;      // a raised sight on the body
};

// Presets 0..4: rifles and a short gun, each with its own outline.
constexpr std::array<Proportions, 5> kRifles{{
    {24, 20, 13, true, false},
    {30, 22, 11, false, true},
    {22, 16, 11, false, true},
    {12, 14, 15, false, false},
    {26, 18, 12, false, true},
}};

void Rifle(QPainter& p, const Proportions& r) {
    // The gun is laid out from a butt at x 8, so the stock length shifts everything after it. The
    // body is 30 wide, from y 13 to 21. Example: row 1 (stock 22, barrel 30) puts the body at
    // 30..60 and the muzzle at 90.
    const qreal bodyLeft = 8 + r.stock, bodyRight = bodyLeft + 30;
    QPainterPath gun;
    gun.moveTo(8, 15);  // stock butt
    gun.lineTo(bodyLeft, 13);
    gun.lineTo(bodyRight, 13);
    gun.lineTo(bodyRight, 15);
    gun.lineTo(bodyRight + r.barrel, 15);
    gun.lineTo(bodyRight + r.barrel, 18);
    gun.lineTo(bodyRight, 18);
    gun.lineTo(bodyRight, 21);
    gun.lineTo(bodyLeft + 8, 21);
    // The grip drops from the body's underside to y 30, slanting back.
    gun.lineTo(bodyLeft + 5, 30);  // grip
    gun.lineTo(bodyLeft, 30);
    gun.lineTo(bodyLeft + 1, 21);
    gun.lineTo(8, 24);
    gun.closeSubpath();
    p.setPen(QPen(palette::kTextSoft, 1.0));
    p.setBrush(palette::kShellLight);
    p.drawPath(gun);

    QPainterPath mag;
    // The magazine hangs from the body's underside at y 21, 14 behind bodyLeft, and is r.magazine
    // deep.
    const qreal magLeft = bodyLeft + 14;
    mag.moveTo(magLeft, 21);
    mag.lineTo(magLeft + 6, 21);
    if (r.curvedMagazine) {
        // The curved sides sweep forward 5 at the bottom. The path ends back at its start, and
        // filling closes it.
        mag.quadTo(magLeft + 9, 21 + r.magazine / 2, magLeft + 11, 21 + r.magazine);
        mag.lineTo(magLeft + 5, 21 + r.magazine);
        mag.quadTo(magLeft + 3, 21 + r.magazine / 2, magLeft, 21);
    } else {
        // The straight magazine slants forward by 1 over its depth.
        mag.lineTo(magLeft + 7, 21 + r.magazine);
        mag.lineTo(magLeft + 1, 21 + r.magazine);
        mag.closeSubpath();
    }
    p.setBrush(palette::kAccent);
    p.setPen(Qt::NoPen);
    p.drawPath(mag);
    // The sight is filled with the accent brush still set for the magazine.
    if (r.sight) p.drawRect(QRectF(bodyLeft + 10, 9, 10, 3));
}

void Cartridge(QPainter& p, qreal length, int count) {
    for (int i = 0; i < count; ++i) {
        // Each round sits 10 lower and 6 further right than the last. Example: for count 3, the
        // tops are 8, 18 and 28 and the lefts are 20, 26 and 32.
        const qreal top = 8 + i * 10.0, left = 20 + i * 6.0;
        QPainterPath round;
        round.moveTo(left, top);
        round.lineTo(left + length, top);
        round.quadTo(left + length + 12, top + 4, left + length, top + 8);
        round.lineTo(left, top + 8);
        round.closeSubpath();
        // The pen is reset on every pass because the rim bar at the end of the loop clears it.
        p.setPen(QPen(palette::kTextSoft, 1.0));
        p.setBrush(QColor(0xC9, 0x9A, 0x3C));
        p.drawPath(round);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::kAccent);
        p.drawRect(QRectF(left - 3, top + 1, 3, 6));
    }
}

// A round sight with its cross, and `hits` shots climbing from its centre.
void Sight(QPainter& p, int hits) {
    const QPointF centre(40, 20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette::kTextSoft, 1.5));
    p.drawEllipse(centre, 14, 14);
    p.setPen(QPen(palette::kTextSoft, 1.0));
    // The cross arms run from 6 to 19 out from the centre, leaving a gap in the middle and
    // crossing the ring of radius 14.
    p.drawLine(QPointF(centre.x() - 19, centre.y()), QPointF(centre.x() - 6, centre.y()));
    p.drawLine(QPointF(centre.x() + 6, centre.y()), QPointF(centre.x() + 19, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - 19), QPointF(centre.x(), centre.y() - 6));
    p.drawLine(QPointF(centre.x(), centre.y() + 6), QPointF(centre.x(), centre.y() + 19));
    p.setPen(Qt::NoPen);
    p.setBrush(palette::kAccent);
    // Hit i is placed 3·i right and 5·i up from the centre, so the first lands on it.
    for (int i = 0; i < hits; ++i) p.drawEllipse(QPointF(centre.x() + 3.0 * i, centre.y() - 5.0 * i), 2.5, 2.5);
}

}  // namespace

QImage PresetIcon(int preset, qreal scale) {
    QImage image = Canvas(kPresetIconWidth, kPresetIconHeight, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The range check keeps the array index valid. Preset 7 gives one hit and 8 gives two.
    // Negative presets reach Sight with a negative count and draw only the bare sight.
    if (preset >= 0 && preset < static_cast<int>(kRifles.size()))
        Rifle(p, kRifles[static_cast<std::size_t>(preset)]);
    else if (preset == 5)
        Cartridge(p, 30, 2);
    else if (preset == 6)
        Cartridge(p, 40, 3);
    else
        Sight(p, preset - 6);
    return image;
}

}  // namespace skin_art
