/*
 * Paints a key cap, 32 units square or 96 wide for the space bar. The cap is an outlined rounded
 * skirt with an inset top graded from top to bottom. A changed key takes accent colours in place
 * of the shell colours.
 */
#include "keycap_images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "canvas.h"
#include "skin_palette.h"

namespace skin_art {

QImage Keycap(bool changed, bool spacebar, qreal scale) {
    const int width = spacebar ? 96 : 32;
    const int height = 32;
    QImage image = Canvas(width, height, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cap's skirt, then its top, lit from above.
    const QRectF skirt(0.5, 0.5, width - 1, height - 1);
    painter.setPen(QPen(changed ? palette::kAccent : palette::kBorderHot, 1));
    painter.setBrush(changed ? palette::kAccentDeep : palette::kShell);
    painter.drawRoundedRect(skirt, 6, 6);
    QLinearGradient top(0, 2, 0, height - 5);
    top.setColorAt(0.0, changed ? palette::kAccentLifted.lighter(125) : palette::kShellLight);
    top.setColorAt(1.0, changed ? palette::kAccentLifted : palette::kPanelRaised);
    painter.setPen(Qt::NoPen);
    painter.setBrush(top);
    // The top is inset 3 at the sides, 2 above and 5 below, so more skirt shows at the bottom.
    painter.drawRoundedRect(QRectF(3, 2, width - 6, height - 7), 4, 4);
    if (spacebar) {
        // The space bar's homing ridge, inside the stretched middle.
        painter.setBrush(changed ? palette::kAccent : palette::kBorderHot);
        // The ridge keeps kKeycapCorner + 4 from each end. On the 96-wide bar it runs from 12 to
        // 84 and is 2 units high, 12 above the bottom.
        painter.drawRoundedRect(QRectF(kKeycapCorner + 4, height - 12, width - 2 * (kKeycapCorner + 4), 2), 1, 1);
    }
    return image;
}

}  // namespace skin_art
