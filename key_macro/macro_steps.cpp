/*
 * Converts between a macro's event bytes and editable step rows, and builds the list's captions
 * and the rows an insert or edit produces. DecodeMacroSteps and EncodeMacroSteps are the two
 * directions; they share the type tests and the movement packing. MacroSizeCount and HasRoom
 * estimate the encoded size without encoding. Numbers typed in the step editor pass through
 * DecimalOf and are then clamped to each field's range, so an out-of-range answer ends up at the
 * nearest limit instead of failing.
 */
#include "key_macro/macro_steps.h"

#include <algorithm>
#include <charconv>

#include "key_macro/key_catalogue.h"

namespace key_macro {
namespace {

// Delay between the press and release rows of an inserted click.
constexpr int kClickDelayMs = 50;
constexpr std::string_view kSpecialKey = "Special";

enum Icon { kIconDelay = 0, kIconRelease = 1, kIconPress = 2, kIconMovement = 3 };

bool IsModifierType(std::uint8_t type) { return type == kStepModifierPress || type == kStepModifierRelease; }
bool IsKeyType(std::uint8_t type) { return type == kStepKeyPress || type == kStepKeyRelease; }

// Decimal as typed: an optional sign and digits; anything else reads as 0.
int DecimalOf(std::string_view text) {
    long long value = 0;
    const char* first = text.data();
    // A leading '+' is skipped by hand because from_chars accepts only '-'. Parsing stops at the
    // first non-digit, so "12ab" reads as 12, while "ab" or an empty text reads as 0.
    if (!text.empty() && text.front() == '+') ++first;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    (void)end;
    // A number too long for long long is saturated by its sign instead of read as 0, and the range
    // is symmetric: "-99999999999" gives -2147483647.
    if (error == std::errc::result_out_of_range) return text.front() == '-' ? -2147483647 : 2147483647;
    if (error != std::errc()) return 0;
    // Clamping before the cast keeps the narrowing defined. Callers clamp again to their own field
    // range: a typed delay of 70000 becomes 65534.
    return static_cast<int>(std::clamp<long long>(value, -2147483647, 2147483647));
}

int MovementValue(int x, int y) {
    // Each axis is clamped to a signed byte and kept as two's complement, X in the high byte: x =
    // -1, y = 5 gives 0xFF05, and x = 200 is stored as 127.
    return (std::clamp(x, -128, 127) & 0xFF) << 8 | (std::clamp(y, -128, 127) & 0xFF);
}
// Casting the byte back to int8_t restores the sign: MovementX(0xFF05) is -1 and MovementY(0xFF05)
// is 5.
int MovementX(int value) { return static_cast<std::int8_t>(value >> 8 & 0xFF); }
int MovementY(int value) { return static_cast<std::int8_t>(value & 0xFF); }

std::string_view ModifierName(int bit) {
    switch (bit) {
        case 0x01: return "Control";
        case 0x02: return "Shift";
        case 0x04: return "Alt";
        case 0x08: return "LWin";
        case 0x80: return "RWin";
        default: return {};
    }
}

// Language text keys, looked up through the caller's TextLookup; any other bit has no key.
std::string_view MouseButtonTextKey(int bit) {
    switch (bit) {
        case kMouseLeft: return "*054";
        case kMouseRight: return "*055";
        case kMouseMiddle: return "*056";
        case kMouseSide1: return "*078";
        case kMouseSide2: return "*079";
        default: return {};
    }
}

}  // namespace

// A left press is 0x20 + 0x01 + 0x80 = 0xA1; a side 2 release is 0x20 + 0x10 = 0x30.
std::uint8_t MouseEventByte(int buttonBit, bool press) {
    return static_cast<std::uint8_t>(0x20 + buttonBit + (press ? 0x80 : 0));
}

bool IsMouseEvent(std::uint8_t type) {
    // The press bit is dropped before the 0x20 offset is removed, so a button's press and release
    // give the same bit. A byte such as 0x23 gives 3, which is not a single button bit, and is
    // rejected.
    const int button = (type & 0x7F) - 0x20;
    return button == kMouseLeft || button == kMouseRight || button == kMouseMiddle ||
           button == kMouseSide1 || button == kMouseSide2;
}

bool IsPress(std::uint8_t type) {
    return type == kStepModifierPress || type == kStepKeyPress || (IsMouseEvent(type) && (type & 0x80));
}

MacroSteps DecodeMacroSteps(std::span<const std::uint8_t> events) {
    MacroSteps result;
    std::size_t p = 0;
    // True when `operands` bytes follow the type byte at p. A record cut off by the end of the
    // span ends decoding instead of reading past it.
    const auto has = [&](std::size_t operands) { return p + operands < events.size(); };
    // A 0x00 in type position ends the macro. The FC end mark falls to the skip-one-byte branch
    // below, so FC 00 stops here on its 00.
    while (p < events.size() && events[p] != 0x00) {
        const std::uint8_t type = events[p];
        if (IsModifierType(type) || IsKeyType(type)) {
            if (!has(1)) break;
            result.steps.push_back({type, events[p + 1]});
            p += 2;
        } else if (type == kStepMovement) {
            if (!has(2)) break;
            result.steps.push_back({type, MovementValue(static_cast<std::int8_t>(events[p + 1]),
                                                        static_cast<std::int8_t>(events[p + 2]))});
            p += 3;
        } else if (type == kStepDelay) {
            if (!has(2)) break;
            // Delays are big-endian: FE 01 F4 gives 500 ms.
            result.steps.push_back({type, events[p + 1] << 8 | events[p + 2]});
            p += 3;
        } else if (type == kEventLoop) {
            if (!has(1)) break;
            result.hasLoop = true;
            // A nonzero count sets repeat mode. A zero switches to held mode and keeps the count
            // already held, which is 1 unless an earlier header set one.
            if (events[p + 1] != 0) result.loop = {0, events[p + 1]};
            else result.loop = {1, result.loop.count};
            p += 2;
        } else if (IsMouseEvent(type)) {
            // Mouse rows carry their event byte as value, since the type already names the button
            // and direction.
            result.steps.push_back({type, type});
            p += 1;
        } else if (type == 0x03 || type == 0x83) {
            // Events the program never makes; stepped over with their operand.
            p += 2;
        } else {
            // Unknown bytes, the FC end mark among them, are skipped one at a time, so a stray
            // byte cannot stop the scan.
            p += 1;
        }
    }
    return result;
}

std::vector<std::uint8_t> EncodeMacroSteps(const std::vector<MacroStep>& steps, MacroLoop loop) {
    // Held mode is written as count 0. Otherwise the count is clamped to 1..254, so it can never
    // read back as held.
    std::vector<std::uint8_t> bytes{kEventLoop,
                                    static_cast<std::uint8_t>(loop.mode == 1 ? 0 : std::clamp(loop.count, 1, kMaxLoopCount))};
    for (const MacroStep& step : steps) {
        if (IsModifierType(step.type) || IsKeyType(step.type)) {
            // Key and modifier values are cut to their low byte.
            bytes.insert(bytes.end(), {step.type, static_cast<std::uint8_t>(step.value)});
        } else if (step.type == kStepMovement) {
            // The packed movement value already holds X and Y as bytes, so its two bytes are
            // written as they are.
            bytes.insert(bytes.end(), {step.type, static_cast<std::uint8_t>(step.value >> 8),
                                       static_cast<std::uint8_t>(step.value)});
        } else if (step.type == kStepDelay) {
            const int ms = std::clamp(step.value, 0, kMaxDelayMs);
            bytes.insert(bytes.end(), {step.type, static_cast<std::uint8_t>(ms >> 8), static_cast<std::uint8_t>(ms)});
        } else if (IsMouseEvent(step.type)) {
            // Only the type byte is written and a mouse row's value is unused, so recorded rows
            // holding a button bit encode the same as loaded ones.
            bytes.push_back(step.type);
        }
    }
    // Example: a loop of 3, a key press of code 4 and a 50 ms delay encode as FD 03 82 04 FE 00 32
    // FC 00.
    bytes.insert(bytes.end(), {kEventEnd, 0x00});
    return bytes;
}

int MacroSizeCount(const std::vector<MacroStep>& steps) {
    int count = 5;
    for (const MacroStep& step : steps) {
        const std::uint8_t low = step.type & 0x7F;
        // The mask makes both the press and the release forms of 0x01..0x03 count two bytes, the
        // type and its operand.
        if ((low >= 0x01 && low <= 0x03) || step.type == kEventLoop) count += 2;
        else if (step.type == kStepMovement || step.type == kStepDelay) count += 3;
        else if (IsMouseEvent(step.type)) count += 1;
    }
    // Example: two key rows and one delay give 5 + 2 + 2 + 3 = 12, one more than the 11 bytes
    // EncodeMacroSteps writes.
    return count;
}

bool HasRoom(const std::vector<MacroStep>& steps, int k) {
    // Strictly below the limit: with a count of 220, room for 3 more bytes is true, but room for 4
    // is false.
    return MacroSizeCount(steps) + k < kMacroSizeLimit;
}

StepCaptionText StepCaption(const MacroStep& step, const TextLookup& lookup) {
    // The press or release icon comes first; delay and movement rows replace it with their own.
    // Rows of unknown type get the release icon with empty text.
    const int icon = IsPress(step.type) ? kIconPress : kIconRelease;
    if (IsModifierType(step.type)) return {icon, std::string(ModifierName(step.value))};
    if (IsKeyType(step.type))
        return {icon, std::string(KeyCodeName(static_cast<std::uint8_t>(step.value)))};
    if (step.type == kStepDelay) return {kIconDelay, std::to_string(step.value) + " ms"};
    if (step.type == kStepMovement)
        return {kIconMovement, "X: " + std::to_string(MovementX(step.value)) +
                                   "  Y: " + std::to_string(MovementY(step.value))};
    if (IsMouseEvent(step.type)) {
        // The button is taken from the type byte, not the value, so this works for recorded and
        // loaded rows alike.
        const std::string_view key = MouseButtonTextKey((step.type & 0x7F) - 0x20);
        // Without a lookup the raw text key is shown.
        return {icon, lookup ? lookup(key) : std::string(key)};
    }
    return {icon, {}};
}

std::string StepRowMarkup(const StepCaptionText& caption) {
    return "{x 4}{i Image\\macroicons.png 18 " + std::to_string(caption.icon) + "}{x 4}" + caption.text;
}

std::vector<MacroStep> InsertedSteps(int insertIndex, const StepEditorAnswer& answer) {
    // The editor marks a modifier key with "Special" in its second text. The row then becomes a
    // modifier press or release holding the captured bit instead of a key code.
    const bool special = answer.text2 == kSpecialKey;
    const auto click = [](int bit) {
        // A click is three rows, which adds 1 + 3 + 1 = 5 to MacroSizeCount.
        return std::vector<MacroStep>{{MouseEventByte(bit, true), MouseEventByte(bit, true)},
                                      {kStepDelay, kClickDelayMs},
                                      {MouseEventByte(bit, false), MouseEventByte(bit, false)}};
    };
    switch (insertIndex) {
        case kInsertKeyPress:
            return {{special ? kStepModifierPress : kStepKeyPress, answer.value}};
        case kInsertKeyRelease:
            return {{special ? kStepModifierRelease : kStepKeyRelease, answer.value}};
        case kInsertDelay:
            // Text such as "abc" reads as 0 ms, and negative values clamp to 0.
            return {{kStepDelay, std::clamp(DecimalOf(answer.text), 0, kMaxDelayMs)}};
        case kInsertLeftClick: return click(kMouseLeft);
        case kInsertRightClick: return click(kMouseRight);
        case kInsertMiddleClick: return click(kMouseMiddle);
        case kInsertMovement:
            // MovementValue clamps both axes to -128..127.
            return {{kStepMovement, MovementValue(DecimalOf(answer.text), DecimalOf(answer.text2))}};
        default:
            return {};
    }
}

StepEditKind EditKindOf(const MacroStep& step) {
    switch (step.type) {
        case kStepDelay: return StepEditKind::Delay;
        case kStepKeyPress:
        case kStepKeyRelease: return StepEditKind::Key;
        case kStepMovement: return StepEditKind::Movement;
        // Only the left, right and middle press and release bytes are editable, matching the three
        // choices EditedStep offers; side buttons fall to None.
        case 0xA1: case 0x21: case 0xA2: case 0x22: case 0xA4: case 0x24:
            return StepEditKind::MouseButton;
        default: return StepEditKind::None;
    }
}

MacroStep EditedStep(const MacroStep& step, const StepEditorAnswer& answer) {
    switch (EditKindOf(step)) {
        case StepEditKind::Delay:
            return {step.type, std::clamp(DecimalOf(answer.text), 0, kMaxDelayMs)};
        case StepEditKind::Key: {
            // A modifier answer turns the row into a modifier row of the same kind.
            const bool press = step.type == kStepKeyPress;
            if (answer.text2 == kSpecialKey)
                return {press ? kStepModifierPress : kStepModifierRelease, answer.value};
            // Otherwise the row keeps its key type and takes the new code.
            return {step.type, answer.value};
        }
        case StepEditKind::Movement:
            return {step.type, MovementValue(DecimalOf(answer.text), DecimalOf(answer.text2))};
        case StepEditKind::MouseButton: {
            static constexpr int kButtons[] = {kMouseLeft, kMouseRight, kMouseMiddle};
            // A choice outside 0..2 leaves the row unchanged.
            if (answer.choice < 0 || answer.choice > 2) return step;
            // The direction is kept: a right release 0x22 edited with choice 0 becomes 0x21, a
            // left release.
            const std::uint8_t type = MouseEventByte(kButtons[answer.choice], IsPress(step.type));
            return {type, type};
        }
        case StepEditKind::None:
            return step;
    }
    // Reached only for a kind value outside the enum; the row comes back unchanged.
    return step;
}

}  // namespace key_macro
