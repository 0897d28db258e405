#pragma once
// The numbered badge in front of each key row: the same numbers as on the
// mouse picture, plain when idle and lit while the row is hovered.

#include <QImage>

namespace skin_art {

inline constexpr int kKeyIconSize = 28;

QImage KeyIcon(int number, bool hovered, qreal scale = 1);

}  // namespace skin_art
