#pragma once
// The lighting previews: the mouse with its light band showing one effect,
// one full cycle over the frames. The first frame is what shows while the
// animation is stopped; "off" is a single frame with the band dark.

#include <vector>

#include "gif_writer.h"

namespace skin_art {

inline constexpr int kLedPreviewWidth = 260;
inline constexpr int kLedPreviewHeight = 320;
inline constexpr int kLedPreviewFrames = 24;

// The effects the pages' modes show; each is drawn as led_preview_<name>.gif
// (the rainbow as led_preview.gif).
enum class LedEffect { Rainbow, Breathing, Steady, Flow, Waltz, Seasons, Random, Off };
struct LedEffectFile {
    LedEffect effect;
    const char* name;
};
inline constexpr LedEffectFile kLedEffectFiles[] = {{LedEffect::Breathing, "breathing"},
                                                    {LedEffect::Steady, "steady"},
                                                    {LedEffect::Flow, "flow"},
                                                    {LedEffect::Waltz, "waltz"},
                                                    {LedEffect::Seasons, "seasons"},
                                                    {LedEffect::Random, "random"},
                                                    {LedEffect::Off, "off"}};

std::vector<GifFrame> LedPreviewFrames(LedEffect effect = LedEffect::Rainbow);

}  // namespace skin_art
