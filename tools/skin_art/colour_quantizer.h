#pragma once
// Reduces a set of true-colour frames to one palette of at most 256 colours
// (median cut over the exact colours used), so that all frames of an
// animation share the GIF's global colour table.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace skin_art {

class ColourQuantizer {
public:
    explicit ColourQuantizer(const std::vector<QImage>& frames, int maxColours = 256);

    const std::vector<QRgb>& Palette() const { return m_palette; }
    // One palette index per pixel, row by row.
    std::vector<std::uint8_t> Indexes(const QImage& frame) const;

private:
    std::uint8_t Nearest(QRgb colour) const;

    std::vector<QRgb> m_palette;
    mutable std::unordered_map<QRgb, std::uint8_t> m_nearest;  // filled as colours are met
};

}  // namespace skin_art
