#pragma once
// A transparent image to draw on in layout units: `scale` device pixels per
// unit (1 for the plain image, 2 for its @2x twin).

#include <QImage>

namespace skin_art {

inline QImage Canvas(int width, int height, qreal scale) {
    QImage image(qRound(width * scale), qRound(height * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace skin_art
