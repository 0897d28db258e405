#pragma once
// A side view of a weapon for each fire-macro preset 0..6, drawn from a few
// proportions (barrel, stock, magazine, sight) so the presets tell apart at
// a glance; presets 5 and 6 carry a cartridge of their calibre instead, and
// the families' extra presets 7..9 a sight with one, two or three hits.

#include <QImage>

namespace skin_art {

inline constexpr int kPresetIconWidth = 96;
inline constexpr int kPresetIconHeight = 40;
inline constexpr int kFirePresets = 10;

QImage PresetIcon(int preset, qreal scale = 1);

}  // namespace skin_art
