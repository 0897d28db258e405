#pragma once
// The section tab's normal and highlighted looks. Drawn small and stretched
// by the layout as a nine-grid (corner 12 on every side).

#include <QImage>

namespace skin_art {

inline constexpr int kTabCorner = 12;

QImage TabNormal(qreal scale = 1);
QImage TabPushed(qreal scale = 1);

}  // namespace skin_art
