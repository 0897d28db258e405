#include "key_macro/macro_steps.h"

namespace key_macro {

std::uint8_t MouseEventByte(int buttonBit, bool press) {
    return static_cast<std::uint8_t>(0x20 + buttonBit + (press ? 0x80 : 0));
}
bool IsMouseEvent(std::uint8_t) { return false; }
bool IsPress(std::uint8_t) { return false; }
MacroSteps DecodeMacroSteps(std::span<const std::uint8_t>) { return {}; }
std::vector<std::uint8_t> EncodeMacroSteps(const std::vector<MacroStep>&, MacroLoop) { return {}; }
int MacroSizeCount(const std::vector<MacroStep>&) { return 5; }
bool HasRoom(const std::vector<MacroStep>& steps, int k) { return MacroSizeCount(steps) + k < kMacroSizeLimit; }
StepCaptionText StepCaption(const MacroStep&, const TextLookup&) { return {}; }
std::string StepRowMarkup(const StepCaptionText&) { return {}; }
std::vector<MacroStep> InsertedSteps(int, const StepEditorAnswer&) { return {}; }
StepEditKind EditKindOf(const MacroStep&) { return StepEditKind::None; }
MacroStep EditedStep(const MacroStep& step, const StepEditorAnswer&) { return step; }

}  // namespace key_macro
