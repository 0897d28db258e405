#pragma once
// The lighting preview: the mouse with a rainbow flowing along its light
// band, one full turn over the frames. The first frame is what shows while
// the animation is stopped.

#include <vector>

#include "gif_writer.h"

namespace skin_art {

inline constexpr int kLedPreviewWidth = 260;
inline constexpr int kLedPreviewHeight = 320;
inline constexpr int kLedPreviewFrames = 24;

std::vector<GifFrame> LedPreviewFrames();

}  // namespace skin_art
