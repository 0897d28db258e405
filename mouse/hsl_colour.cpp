#include "mouse/hsl_colour.h"

#include <algorithm>

namespace mouse {

namespace {

// One channel of the HSL model; t is the hue as a fraction, shifted by a
// third of the circle for red and blue.
double channel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (6 * t < 1) return p + (q - p) * 6 * t;
    if (2 * t < 1) return q;
    if (3 * t < 2) return p + (q - p) * (2.0 / 3.0 - t) * 6;
    return p;
}

// Truncates, but first absorbs the rounding noise that float hue, saturation
// and lightness carry (about 1e-5 of a step): a colour must come back as
// itself, an exact 255 that came out as 254.99999 stays 255.
std::uint8_t toByte(double value) {
    constexpr double kRoundingNoise = 1e-4;
    return static_cast<std::uint8_t>(std::clamp(value * 255.0 + kRoundingNoise, 0.0, 255.0));
}

}  // namespace

RgbColour hslToRgb(const HslColour& hsl) {
    const double s = hsl.saturation;
    const double l = hsl.lightness;
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    const double h = hsl.hue / 360.0;
    return {toByte(channel(p, q, h + 1.0 / 3.0)), toByte(channel(p, q, h)), toByte(channel(p, q, h - 1.0 / 3.0))};
}

HslColour rgbToHsl(const RgbColour& rgb) {
    const double r = rgb.red / 255.0;
    const double g = rgb.green / 255.0;
    const double b = rgb.blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2;
    HslColour hsl;
    hsl.lightness = static_cast<float>(l);
    if (max == min) return hsl;
    const double d = max - min;
    hsl.saturation = static_cast<float>(l > 0.5 ? d / (2 - max - min) : d / (max + min));
    double sixths = 0;
    if (max == r)
        sixths = (g - b) / d + (g < b ? 6 : 0);
    else if (max == g)
        sixths = (b - r) / d + 2;
    else
        sixths = (r - g) / d + 4;
    hsl.hue = static_cast<float>(sixths * 60);
    return hsl;
}

}  // namespace mouse
