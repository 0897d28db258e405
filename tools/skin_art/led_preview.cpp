#include "led_preview.h"

#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <algorithm>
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

// The band's colour at `a` (0..1 along it) in frame phase `phase` (0..1);
// transparent where it is dark.
QColor BandColour(LedEffect effect, qreal a, qreal phase) {
    const QColor accent = palette::kAccent;
    switch (effect) {
        case LedEffect::Rainbow:
            return Hue(a * 0.8 - phase);
        case LedEffect::Breathing: {
            QColor c = accent;
            c.setAlphaF(static_cast<float>(0.15 + 0.85 * (0.5 + 0.5 * std::cos(2 * M_PI * phase))));
            return c;
        }
        case LedEffect::Steady:
            return accent;
        case LedEffect::Flow: {
            // A bright run travels along the band.
            qreal d = std::fabs(a - phase);
            d = std::min(d, 1 - d);
            QColor c = Hue(0.55);
            c.setAlphaF(static_cast<float>(std::max(0.0, 1.0 - d * 6)));
            return c;
        }
        case LedEffect::Waltz: {
            // Two colours trade places three times a cycle.
            const bool first = (static_cast<int>(a * 6) + static_cast<int>(phase * 3)) % 2 == 0;
            return first ? Hue(0.92) : Hue(0.55);
        }
        case LedEffect::Seasons: {
            // Green, red, amber, blue: each breathes in turn.
            static const qreal hues[] = {0.33, 0.0, 0.1, 0.6};
            const int season = static_cast<int>(phase * 4) % 4;
            const qreal local = phase * 4 - std::floor(phase * 4);
            QColor c = Hue(hues[season]);
            c.setAlphaF(static_cast<float>(0.2 + 0.8 * (0.5 + 0.5 * std::cos(2 * M_PI * local))));
            return c;
        }
        case LedEffect::Random: {
            // The whole band jumps to another colour a few times a cycle.
            static const qreal hues[] = {0.0, 0.6, 0.33, 0.8, 0.12, 0.48};
            return Hue(hues[static_cast<int>(phase * 6) % 6]);
        }
        case LedEffect::Off:
            break;
    }
    return QColor(0, 0, 0, 0);
}

QImage Frame(LedEffect effect, int index) {
    // The GIF has no alpha worth keeping: the frame carries the card's colour.
    QImage image(kLedPreviewWidth, kLedPreviewHeight, QImage::Format_RGB32);
    image.fill(palette::kPanel);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal phase = static_cast<qreal>(index) / kLedPreviewFrames;
    // Room below the mouse, so that the glow fades out inside the frame.
    const MouseShape mouse(QRectF(40, 8, kLedPreviewWidth - 80, kLedPreviewHeight - 56));

    // Glow on the desk under the back of the mouse, in the band's colour.
    QColor under = BandColour(effect, 0.5, phase);
    if (under.alpha() > 0) {
        QRadialGradient desk(mouse.Map({100, 285}), 80 * mouse.Scale());
        under.setAlpha(under.alpha() * 70 / 255);
        desk.setColorAt(0.0, under);
        under.setAlpha(0);
        desk.setColorAt(1.0, under);
        painter.setPen(Qt::NoPen);
        painter.setBrush(desk);
        painter.drawRect(image.rect());
    }

    PaintMouse(painter, mouse);

    const QPainterPath strip = mouse.LightStrip();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kStripSegments; ++i) {
            const qreal a = static_cast<qreal>(i) / kStripSegments;
            const qreal b = static_cast<qreal>(i + 1) / kStripSegments;
            QColor c = BandColour(effect, a, phase);
            if (c.alpha() == 0) continue;
            if (pass == 0) c.setAlpha(c.alpha() * 80 / 255);
            painter.setPen(QPen(c, pass == 0 ? 9 : 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(strip.pointAtPercent(a), strip.pointAtPercent(b));
        }
    }

    // The wheel lights with the band's leading colour.
    QColor wheel = BandColour(effect, 0.0, phase);
    if (wheel.alpha() > 0) {
        wheel.setAlpha(wheel.alpha() * 150 / 255);
        painter.setPen(QPen(wheel, 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mouse.Wheel());
    }
    return image;
}

}  // namespace

std::vector<GifFrame> LedPreviewFrames(LedEffect effect) {
    std::vector<GifFrame> frames;
    // Nothing moves when the lights are off, and a steady colour stays.
    const int count =
        effect == LedEffect::Off || effect == LedEffect::Steady ? 1 : kLedPreviewFrames;
    for (int i = 0; i < count; ++i) frames.push_back({Frame(effect, i), kFrameDelayMs});
    return frames;
}

}  // namespace skin_art
