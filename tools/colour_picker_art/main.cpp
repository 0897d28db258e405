// Draws the colour picker's pictures into a skin folder:
//   rainbow.png  the hue-and-saturation field: hue 0..360 from left to right,
//                full saturation at the top down to grey at the bottom, all at
//                half lightness (the lightness slider does the rest)
//   marker.png   the ring that marks the picked point on the field
//
//   colour-picker-art FOLDER     (the skin's own pictures: res/VortelinSkin)

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

namespace {

constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 200;
constexpr int kMarkerSize = 15;

QImage rainbow() {
    QImage image(kFieldWidth, kFieldHeight, QImage::Format_RGB32);
    for (int y = 0; y < kFieldHeight; ++y) {
        const double saturation = 1.0 - double(y) / (kFieldHeight - 1);
        for (int x = 0; x < kFieldWidth; ++x) {
            const double hue = double(x) / kFieldWidth;
            image.setPixelColor(x, y, QColor::fromHslF(float(hue), float(saturation), 0.5f));
        }
    }
    return image;
}

QImage marker() {
    QImage image(kMarkerSize, kMarkerSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(2.5, 2.5, kMarkerSize - 5, kMarkerSize - 5);
    // A dark outline keeps the white ring visible on pale colours.
    painter.setPen(QPen(QColor(0x1B, 0x1E, 0x25), 3.5));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Qt::white, 1.6));
    painter.drawEllipse(ring);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: colour-picker-art FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool written = rainbow().save(QString::fromStdString(folder + "/rainbow.png"));
    written = marker().save(QString::fromStdString(folder + "/marker.png")) && written;
    if (!written) {
        std::fprintf(stderr, "colour-picker-art: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
