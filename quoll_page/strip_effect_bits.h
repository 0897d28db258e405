#pragma once
// The packed fields of a light-strip effect (bytes E0, E1, E2) and the two
// colour views of the same three bytes. Setters change only their own bits;
// E0 bit 7 and E1 bit 7 have no field and are always kept.

#include <cstdint>

#include "kit/core/ui_types.h"
#include "mouse/quoll_model.h"

namespace quoll_page {

inline constexpr int kStripDirections = 7;
inline constexpr int kStripColourCodes = 8;  // red green blue yellow cyan purple white orange
inline constexpr int kStripSpeedMax = 7;
inline constexpr int kLoopDirectionMax = 32;
inline constexpr int kLoopColourMax = 8;

int Direction(const mouse::StripEffect& e);
void SetDirection(mouse::StripEffect& e, int code);
bool RhythmSound(const mouse::StripEffect& e);
void SetRhythmSound(mouse::StripEffect& e, bool rhythm);
int Speed(const mouse::StripEffect& e);  // 0..7
void SetSpeed(mouse::StripEffect& e, int speed);
int TransitionColour(const mouse::StripEffect& e);
void SetTransitionColour(mouse::StripEffect& e, int code);
bool TransitionAndBackgroundOn(const mouse::StripEffect& e);
void SetTransitionAndBackgroundOn(mouse::StripEffect& e, bool on);
int BackgroundColour(const mouse::StripEffect& e);
void SetBackgroundColour(mouse::StripEffect& e, int code);
int LoopCountColour(const mouse::StripEffect& e);     // 1..8
void SetLoopCountColour(mouse::StripEffect& e, int count);
int LoopCountDirection(const mouse::StripEffect& e);  // 1..32
void SetLoopCountDirection(mouse::StripEffect& e, int count);

// E0, E1, E2 as red, green and blue.
kit::ARGB PlainColour(const mouse::StripEffect& e);
void SetPlainColour(mouse::StripEffect& e, kit::ARGB colour);

// Each channel from the low three bits of its byte: 0, 64, 128, 192, 255
// for steps 0..4 (and v * 64 in eight bits above that).
int StepChannel(int step);
// A channel value back to its step: 0 only for 0, 1 below 64, else c / 64 + 1.
int ChannelStep(int channel);
kit::ARGB StepColour(const mouse::StripEffect& e);
// The steps of the colour's channels into the low three bits of each byte.
void SetStepColour(mouse::StripEffect& e, kit::ARGB colour);

}  // namespace quoll_page
