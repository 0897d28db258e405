#pragma once
// What the macro step editor does with its input, apart from any window:
// which values its number fields keep, how a typed number reads, and what a
// released key gives in key mode.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace key_macro {

// The editor's modes; the callers choose one by number.
enum StepEditorMode : int {
    kStepEditorName = 0,
    kStepEditorRename = 1,
    kStepEditorConfirm = 2,
    kStepEditorKey = 3,
    kStepEditorMovement = 5,
    kStepEditorDelay = 6,
    kStepEditorMouseButton = 9,
};

// Longest name the text modes accept (the mouse keeps eight characters with
// room for a terminator).
inline constexpr int kStepEditorNameChars = 7;
inline constexpr int kMovementMin = -128;
inline constexpr int kMovementMax = 127;
inline constexpr int kDelayMax = 65534;

// The value a typed text reads as: its leading decimal number ("-" allowed
// first), 0 when it does not start with one; far too long numbers read as the
// int's limit so that they are still out of range.
int LeadingDecimal(std::string_view text);

// The text a number field kept within low..high must show instead of
// `text`, or nothing when it is within.
std::optional<std::string> KeptWithin(std::string_view text, int low, int high);

// The text a number field of `mode` must show instead of `text`, or nothing
// when `text` is within its range (or the mode has no range).
std::optional<std::string> KeptInRange(int mode, std::string_view text);

// What releasing a key gives in key mode: the text of the main field, of
// the second field ("Special" for a modifier) and the captured value
// (modifier bit, else the key's code; 0 for a key without one).
struct KeyCapture {
    std::string name;
    std::string second;
    int value = 0;
    bool operator==(const KeyCapture&) const = default;
};
inline constexpr std::string_view kModifierMarker = "Special";
KeyCapture CaptureReleasedKey(unsigned virtualKey);

// Only releases are captured: the last key let go is the one the user meant.
bool IsKeyRelease(unsigned message);

}  // namespace key_macro
