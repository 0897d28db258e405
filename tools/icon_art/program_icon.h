#pragma once
// The program's icon: a mouse with a glowing outline, wheel and light strip,
// described once on a 128-unit square and written both as SVG text and as
// pixels, so that the scalable icon and the fixed sizes show the same picture.

#include <QImage>
#include <QString>

namespace icon_art {

// The icon as an SVG document (128 x 128 user units).
QString ProgramIconSvg();
// The icon drawn into a square image of `size` pixels, transparent around it.
QImage ProgramIconImage(int size);

}  // namespace icon_art
