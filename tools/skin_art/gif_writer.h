#pragma once
// Writes an endlessly looping GIF89a animation: one global colour table for
// all frames, each frame full size with its own delay.

#include <QImage>
#include <QString>
#include <vector>

namespace skin_art {

struct GifFrame {
    QImage image;
    int delayMs = 100;
};

// All frames must have the size of the first. Returns false when the file
// cannot be written.
bool WriteGif(const QString& path, const std::vector<GifFrame>& frames);

}  // namespace skin_art
