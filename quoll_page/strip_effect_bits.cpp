/*
 * Reads and writes bit fields inside a strip effect's three bytes through one shift-and-mask pair.
 * It also turns the same bytes into colours in two ways: whole bytes as RGB, or a 3-bit step per
 * byte. The step view shares the low three bits of each byte with the direction, transition-colour
 * and loop-colour fields.
 */
#include "quoll_page/strip_effect_bits.h"

#include <algorithm>

namespace quoll_page {
namespace {

std::uint8_t Field(std::uint8_t byte, int shift, int mask) {
    return static_cast<std::uint8_t>((byte >> shift) & mask);
}

void SetField(std::uint8_t& byte, int shift, int mask, int value) {
    // Clears the field, then ORs in the masked value, so an oversized value cannot spill into
    // nearby bits. E.g. byte 0xA5, shift 4, mask 0x07, value 5: 0xA5 becomes 0x85, then 0xD5.
    byte = static_cast<std::uint8_t>((byte & ~(mask << shift)) | ((value & mask) << shift));
}

// Shift 16 gives red, 8 green and 0 blue.
int Channel(kit::ARGB colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

}  // namespace

int Direction(const mouse::StripEffect& e) { return Field(e.e0, 0, 0x07); }
void SetDirection(mouse::StripEffect& e, int code) { SetField(e.e0, 0, 0x07, code); }
bool RhythmSound(const mouse::StripEffect& e) { return Field(e.e0, 3, 0x01) != 0; }
void SetRhythmSound(mouse::StripEffect& e, bool rhythm) { SetField(e.e0, 3, 0x01, rhythm ? 1 : 0); }
// Stored inverted: a stored 0 reads as speed 7. SetSpeed(2) stores 5, and SetSpeed(9) is clamped
// to 7 and stores 0.
int Speed(const mouse::StripEffect& e) { return kStripSpeedMax - Field(e.e0, 4, 0x07); }
void SetSpeed(mouse::StripEffect& e, int speed) {
    SetField(e.e0, 4, 0x07, kStripSpeedMax - std::clamp(speed, 0, kStripSpeedMax));
}
int TransitionColour(const mouse::StripEffect& e) { return Field(e.e1, 0, 0x07); }
void SetTransitionColour(mouse::StripEffect& e, int code) { SetField(e.e1, 0, 0x07, code); }
bool TransitionAndBackgroundOn(const mouse::StripEffect& e) { return Field(e.e1, 3, 0x01) != 0; }
void SetTransitionAndBackgroundOn(mouse::StripEffect& e, bool on) { SetField(e.e1, 3, 0x01, on ? 1 : 0); }
int BackgroundColour(const mouse::StripEffect& e) { return Field(e.e1, 4, 0x07); }
void SetBackgroundColour(mouse::StripEffect& e, int code) { SetField(e.e1, 4, 0x07, code); }
// Bits 0..2 hold the count minus one, so stored 0..7 reads as 1..8.
int LoopCountColour(const mouse::StripEffect& e) { return Field(e.e2, 0, 0x07) + 1; }
void SetLoopCountColour(mouse::StripEffect& e, int count) {
    SetField(e.e2, 0, 0x07, std::clamp(count, 1, kLoopColourMax) - 1);
}
// Bits 3..7 hold the count minus one, 1..32.
int LoopCountDirection(const mouse::StripEffect& e) { return Field(e.e2, 3, 0x1F) + 1; }
void SetLoopCountDirection(mouse::StripEffect& e, int count) {
    SetField(e.e2, 3, 0x1F, std::clamp(count, 1, kLoopDirectionMax) - 1);
}

kit::ARGB PlainColour(const mouse::StripEffect& e) {
    // Alpha is always full; E0 becomes red, E1 green and E2 blue.
    return 0xFF000000u + static_cast<kit::ARGB>(e.e0) * 65536u + static_cast<kit::ARGB>(e.e1) * 256u +
           static_cast<kit::ARGB>(e.e2);
}

void SetPlainColour(mouse::StripEffect& e, kit::ARGB colour) {
    e.e0 = static_cast<std::uint8_t>(Channel(colour, 16));
    e.e1 = static_cast<std::uint8_t>(Channel(colour, 8));
    e.e2 = static_cast<std::uint8_t>(Channel(colour, 0));
}

// Step 4 is 255 and steps 0..3 are 0, 64, 128 and 192; steps 5..7 wrap in eight bits, e.g. 5 gives
// 320 & 0xFF = 64.
int StepChannel(int step) { return step == 4 ? 255 : (step * 64) & 0xFF; }

int ChannelStep(int channel) {
    if (channel <= 0) return 0;
    if (channel < 64) return 1;
    // E.g. 30 gives 1 and 200 gives 200 / 64 + 1 = 4; a channel of at most 255 never exceeds 4, so
    // it fits the 3-bit field.
    return channel / 64 + 1;
}

kit::ARGB StepColour(const mouse::StripEffect& e) {
    // Only the low three bits of each byte count, so the other fields in those bytes do not change
    // the colour.
    auto channel = [](std::uint8_t byte) { return static_cast<kit::ARGB>(StepChannel(byte & 0x07)); };
    return 0xFF000000u + channel(e.e0) * 65536u + channel(e.e1) * 256u + channel(e.e2);
}

void SetStepColour(mouse::StripEffect& e, kit::ARGB colour) {
    // These writes replace the direction, transition-colour and loop-colour bits.
    SetField(e.e0, 0, 0x07, ChannelStep(Channel(colour, 16)));
    SetField(e.e1, 0, 0x07, ChannelStep(Channel(colour, 8)));
    SetField(e.e2, 0, 0x07, ChannelStep(Channel(colour, 0)));
}

}  // namespace quoll_page
