#pragma once
// The macro page's images: the strip of step icons its step list draws in
// front of each step, and the record button's two faces.

#include <QImage>

namespace skin_art {

// One icon per step kind, side by side, in the order the step list numbers
// them: delay, release, press, movement.
inline constexpr int kMacroIconSize = 18;
inline constexpr int kMacroIcons = 4;
QImage MacroIconStrip(qreal scale = 1);

// The record button: a red dot when idle, a stop square while recording.
// The middle stretches; the left part holds the mark.
inline constexpr int kRecordButtonWidth = 80;
inline constexpr int kRecordButtonHeight = 40;
inline constexpr int kRecordButtonMarkWidth = 40;
QImage RecordButton(bool recording, qreal scale = 1);

}  // namespace skin_art
