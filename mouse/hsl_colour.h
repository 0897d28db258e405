#pragma once
// Hue, saturation and lightness, the colour picker's own coordinates, and
// their conversions to and from the red, green and blue the device stores.

#include <cstdint>

namespace mouse {

struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const RgbColour&) const = default;
};

struct HslColour {
    float hue = 0;         // degrees, 0..360
    float saturation = 0;  // 0..1
    float lightness = 0;   // 0..1
};

// Each channel is truncated to 0..255, never rounded.
RgbColour hslToRgb(const HslColour& hsl);
// A grey has hue 0 and saturation 0.
HslColour rgbToHsl(const RgbColour& rgb);

}  // namespace mouse
