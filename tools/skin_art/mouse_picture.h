#pragma once
// The mouse seen from above with its twelve buttons numbered, in the order
// of the key rows beside it.

#include <QImage>

namespace skin_art {

inline constexpr int kMousePictureWidth = 300;
inline constexpr int kMousePictureHeight = 350;

QImage MousePicture(qreal scale = 1);

}  // namespace skin_art
