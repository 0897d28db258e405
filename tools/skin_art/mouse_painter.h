#pragma once
// Paints the mouse body with its buttons, without the light strip (each
// picture lights it in its own way).

#include <QPainter>

#include "mouse_shape.h"

namespace skin_art {

void PaintMouse(QPainter& painter, const MouseShape& mouse);

}  // namespace skin_art
