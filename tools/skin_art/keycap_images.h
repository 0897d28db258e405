#pragma once
// The keyboard page's key caps: a plain cap and a highlighted one for a key
// whose function was changed, each also in the space bar's wide shape. Drawn
// small and stretched by the layout as a nine-grid (corner 8 on every side).

#include <QImage>

namespace skin_art {

inline constexpr int kKeycapCorner = 8;

QImage Keycap(bool changed, bool spacebar, qreal scale = 1);

}  // namespace skin_art
