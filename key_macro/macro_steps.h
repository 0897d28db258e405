#pragma once
// A macro as rows of steps, and the conversion between steps and the event
// bytes the mouse plays and the macro files keep:
//   FD n          loop header: repeat n times (1..254), or while held (n = 0)
//   81 m / 01 m   modifier pressed / released (m: 01 Ctrl, 02 Shift, 04 Alt,
//                 08 left Win, 80 right Win)
//   82 k / 02 k   key pressed / released (k: the program's key code)
//   A1 A2 A4 A8 B0 / 21 22 24 28 30
//                 mouse button pressed / released: left, right, middle,
//                 side 1, side 2
//   04 x y        relative movement, signed bytes
//   FE hi lo      delay in milliseconds
//   FC 00         end mark and terminator

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace key_macro {

inline constexpr std::uint8_t kStepModifierPress = 0x81;
inline constexpr std::uint8_t kStepModifierRelease = 0x01;
inline constexpr std::uint8_t kStepKeyPress = 0x82;
inline constexpr std::uint8_t kStepKeyRelease = 0x02;
inline constexpr std::uint8_t kStepMovement = 0x04;
inline constexpr std::uint8_t kStepDelay = 0xFE;
inline constexpr std::uint8_t kEventLoop = 0xFD;
inline constexpr std::uint8_t kEventEnd = 0xFC;

// Mouse button bits as the recorder numbers them.
inline constexpr int kMouseLeft = 0x01;
inline constexpr int kMouseRight = 0x02;
inline constexpr int kMouseMiddle = 0x04;
inline constexpr int kMouseSide1 = 0x08;
inline constexpr int kMouseSide2 = 0x10;

// Size limit: the count below stays under this, so the bytes never exceed 224.
inline constexpr int kMacroSizeLimit = 224;
inline constexpr int kMaxDelayMs = 65534;
inline constexpr int kMaxLoopCount = 254;

struct MacroStep {
    std::uint8_t type = 0;
    // Modifier bit, key code, delay in ms, movement (X in bits 8..15, Y in
    // bits 0..7), or for mouse rows the button bit (recorded) or the event
    // byte (loaded, inserted); the event bytes take mouse rows from `type`.
    int value = 0;
    bool operator==(const MacroStep&) const = default;
};

struct MacroLoop {
    int mode = 0;   // 0 repeat `count` times, 1 repeat while the button is held
    int count = 1;  // 1..254
    bool operator==(const MacroLoop&) const = default;
};

struct MacroSteps {
    std::vector<MacroStep> steps;
    MacroLoop loop;
    bool hasLoop = false;  // the bytes carried a loop header
};

// Mouse event bytes: 0x20 plus the button bit, plus 0x80 for a press.
std::uint8_t MouseEventByte(int buttonBit, bool press);
bool IsMouseEvent(std::uint8_t type);
bool IsPress(std::uint8_t type);  // 0x81, 0x82 and the mouse presses

// Reads steps up to the first 0x00; a loop header sets the loop and adds no
// row; unknown bytes and the end mark are skipped.
MacroSteps DecodeMacroSteps(std::span<const std::uint8_t> events);

// Loop header, the rows' events, FC 00. Rows of unknown types are skipped;
// delays are kept within 0..65534, loop counts within 1..254.
std::vector<std::uint8_t> EncodeMacroSteps(const std::vector<MacroStep>& steps, MacroLoop loop);

// 5 (loop header, end mark, terminator and one to spare) plus 2 per key or
// modifier row, 3 per movement or delay, 1 per mouse row.
int MacroSizeCount(const std::vector<MacroStep>& steps);
// Room for k more bytes: count + k stays below kMacroSizeLimit.
bool HasRoom(const std::vector<MacroStep>& steps, int k);

// A row as shown: the icon index in macroicons.png and the text.
struct StepCaptionText {
    int icon = 0;
    std::string text;
    bool operator==(const StepCaptionText&) const = default;
};
// Language text of a key such as "*054".
using TextLookup = std::function<std::string(std::string_view key)>;
// Icons: 0 delay, 1 release, 2 press, 3 movement. Texts: modifier names
// ("Control", "Shift", "Alt", "LWin", "RWin"; empty for other values), key
// names, "<ms> ms", "X: <x>  Y: <y>", mouse buttons through *054 *055 *056
// *078 *079.
StepCaptionText StepCaption(const MacroStep& step, const TextLookup& lookup);
// The list row's markup: "{x 4}{i Image\macroicons.png 18 <icon>}{x 4}<text>".
std::string StepRowMarkup(const StepCaptionText& caption);

// What the step editor answered: its two texts and its number (the captured
// key or modifier bit, or X), and the chosen list index for mouse buttons.
struct StepEditorAnswer {
    std::string text;
    std::string text2;  // Y, or "Special" for a modifier key
    int value = 0;
    int choice = -1;
};

// The insert list's entries, by index.
enum InsertIndex {
    kInsertKeyPress = 0,
    kInsertKeyRelease = 1,
    kInsertDelay = 2,
    kInsertLeftClick = 3,
    kInsertRightClick = 4,
    kInsertMiddleClick = 5,
    kInsertMovement = 6,
};
// The rows an insert adds (clicks: press, 50 ms, release); empty for an
// unknown index.
std::vector<MacroStep> InsertedSteps(int insertIndex, const StepEditorAnswer& answer);

// Which step editor mode edits a row; None for rows that cannot be edited
// (modifiers, side buttons, anything unknown).
enum class StepEditKind { None, Delay, Key, Movement, MouseButton };
StepEditKind EditKindOf(const MacroStep& step);
// The row after an edit; mouse rows keep press or release.
MacroStep EditedStep(const MacroStep& step, const StepEditorAnswer& answer);

}  // namespace key_macro
