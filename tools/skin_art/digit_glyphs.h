#pragma once
// Numbers drawn as strokes, so that the pictures carry figures without
// depending on the fonts of the machine that generates them.

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace skin_art {

// Draws the decimal number centred on centre, digits height pixels tall.
void DrawNumber(QPainter& painter, int number, QPointF centre, qreal height, const QColor& colour);

}  // namespace skin_art
