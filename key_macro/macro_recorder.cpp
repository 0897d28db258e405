#include "key_macro/macro_recorder.h"

namespace key_macro {

MacroRecorder::MacroRecorder(Clock clock) : clock_(std::move(clock)) {}
void MacroRecorder::SetFixedDelay(int milliseconds) { fixedDelay_ = milliseconds; }
void MacroRecorder::Start() { state_ = 1; steps_.clear(); }
bool MacroRecorder::OnKey(unsigned, unsigned) { return false; }
bool MacroRecorder::OnMouse(unsigned, unsigned) { return false; }
bool MacroRecorder::Append(MacroStep, bool, bool) { return false; }
MacroRecorder::Result MacroRecorder::Stop() { state_ = 0; return {steps_, false}; }

}  // namespace key_macro
