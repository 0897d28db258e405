#include "mouse/hsl_colour.h"

#include <gtest/gtest.h>

namespace mouse {
namespace {

TEST(HslColour, HslToRgbFollowsTheModelAndTruncates) {
    struct Case {
        HslColour hsl;
        RgbColour rgb;
    };
    const Case cases[] = {
        {{0, 1, 0.5f}, {255, 0, 0}},
        {{120, 1, 0.5f}, {0, 255, 0}},
        {{240, 1, 0.5f}, {0, 0, 255}},
        {{360, 1, 0.5f}, {255, 0, 0}},      // the hue wraps round to red
        {{60, 1, 0.5f}, {255, 255, 0}},
        {{30, 1, 0.5f}, {255, 127, 0}},     // 127.5 is truncated
        {{300, 1, 0.25f}, {127, 0, 127}},   // below half lightness q = l(1 + s)
        {{200, 0.5f, 0.75f}, {159, 201, 223}},
        {{90, 0, 0.5f}, {127, 127, 127}},   // no saturation: grey whatever the hue
        {{0, 1, 1}, {255, 255, 255}},
        {{0, 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RgbColour rgb = hslToRgb(c.hsl);
        EXPECT_EQ(rgb, c.rgb) << c.hsl.hue << "," << c.hsl.saturation << "," << c.hsl.lightness << " gave "
                              << int(rgb.red) << "," << int(rgb.green) << "," << int(rgb.blue);
    }
}

TEST(HslColour, RgbToHslIsTheInverseModel) {
    struct Case {
        RgbColour rgb;
        HslColour hsl;
    };
    const Case cases[] = {
        {{255, 0, 0}, {0, 1, 0.5f}},
        {{0, 255, 0}, {120, 1, 0.5f}},
        {{0, 0, 255}, {240, 1, 0.5f}},
        {{0, 255, 255}, {180, 1, 0.5f}},
        {{255, 0, 255}, {300, 1, 0.5f}},    // blue above green: the hue goes past 240
        {{255, 255, 255}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 0}},
        {{128, 128, 128}, {0, 0, 128 / 255.0f}},
        {{191, 64, 64}, {0, 127 / 255.0f, 0.5f}},
        {{64, 32, 16}, {20, 0.6f, 40 / 255.0f}},   // below half lightness s = d / (max + min)
    };
    for (const Case& c : cases) {
        const HslColour hsl = rgbToHsl(c.rgb);
        EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-3) << int(c.rgb.red) << "," << int(c.rgb.green) << "," << int(c.rgb.blue);
        EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-3) << int(c.rgb.red);
        EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-3) << int(c.rgb.red);
    }
    // Pure red sits at the slider's 127 (lightness x 255, truncated).
    EXPECT_EQ(static_cast<int>(rgbToHsl({255, 0, 0}).lightness * 255), 127);
    // Every colour comes back as itself: truncation must not lose a step to
    // rounding noise.
    int changed = 0;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; ++b) {
                const RgbColour rgb{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
                if (hslToRgb(rgbToHsl(rgb)) != rgb && ++changed <= 3)
                    ADD_FAILURE() << r << "," << g << "," << b << " does not survive the round trip";
            }
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace mouse
