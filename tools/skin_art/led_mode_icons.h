#pragma once
// A small glyph for each lighting mode, shown in front of its name:
// 0 breathing, 1 colourful, 2 rainbow, 3 flowing light, 4 waltz,
// 5 four seasons, 6 off.

#include <QImage>

namespace skin_art {

inline constexpr int kLedModeIconSize = 20;
inline constexpr int kLedModes = 7;

QImage LedModeIcon(int mode, qreal scale = 1);

}  // namespace skin_art
