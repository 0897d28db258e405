#include "led_preview.h"

#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <cmath>

#include "mouse_painter.h"
#include "mouse_shape.h"
#include "skin_palette.h"

namespace skin_art {
namespace {

constexpr int kFrameDelayMs = 70;
constexpr int kStripSegments = 60;

QColor Hue(qreal turn) {
    turn -= std::floor(turn);
    return QColor::fromHsvF(static_cast<float>(turn), 0.75f, 1.0f);
}

QImage Frame(int index) {
    // The GIF has no alpha worth keeping: the frame carries the card's colour.
    QImage image(kLedPreviewWidth, kLedPreviewHeight, QImage::Format_RGB32);
    image.fill(palette::kPanel);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal phase = static_cast<qreal>(index) / kLedPreviewFrames;
    // Room below the mouse, so that the glow fades out inside the frame.
    const MouseShape mouse(QRectF(40, 8, kLedPreviewWidth - 80, kLedPreviewHeight - 56));

    // Glow on the desk under the back of the mouse, in the band's colour.
    QRadialGradient desk(mouse.Map({100, 285}), 80 * mouse.Scale());
    QColor under = Hue(phase + 0.5);
    under.setAlpha(70);
    desk.setColorAt(0.0, under);
    under.setAlpha(0);
    desk.setColorAt(1.0, under);
    painter.setPen(Qt::NoPen);
    painter.setBrush(desk);
    painter.drawRect(image.rect());

    PaintMouse(painter, mouse);

    const QPainterPath strip = mouse.LightStrip();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kStripSegments; ++i) {
            const qreal a = static_cast<qreal>(i) / kStripSegments;
            const qreal b = static_cast<qreal>(i + 1) / kStripSegments;
            QColor c = Hue(a * 0.8 - phase);
            if (pass == 0) c.setAlpha(80);
            painter.setPen(QPen(c, pass == 0 ? 9 : 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(strip.pointAtPercent(a), strip.pointAtPercent(b));
        }
    }

    // The wheel lights with the band's leading colour.
    QColor wheel = Hue(-phase);
    wheel.setAlpha(150);
    painter.setPen(QPen(wheel, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mouse.Wheel());
    return image;
}

}  // namespace

std::vector<GifFrame> LedPreviewFrames() {
    std::vector<GifFrame> frames;
    for (int i = 0; i < kLedPreviewFrames; ++i) frames.push_back({Frame(i), kFrameDelayMs});
    return frames;
}

}  // namespace skin_art
