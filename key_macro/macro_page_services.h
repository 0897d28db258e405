#pragma once
// What the macro pages ask of the world: the step editor for names, answers
// and step values, a message box, the file dialogs, a clock for recorded
// delays and where recordings hear input. The desktop gives the real ones;
// tests give stand-ins.

#include <functional>
#include <string>

#include "key_macro/macro_library.h"
#include "key_macro/macro_recording_hooks.h"
#include "key_macro/macro_steps.h"
#include "key_macro/millisecond_clock.h"
#include "kit/core/ui_types.h"
#include "platform/file_dialogs.h"

namespace key_macro {

struct MacroPageServices {
    // The step editor in `mode` over `owner`; the answer holds what it opens
    // with and gets what the user left there. False when cancelled.
    std::function<bool(kit::WindowHandle owner, int mode, StepEditorAnswer& answer)> askStep;
    // A message the user acknowledges.
    std::function<void(kit::WindowHandle owner, const std::string& text)> inform;
    // A short confirmation that asks for nothing (an export, an import).
    std::function<void(kit::WindowHandle owner, const std::string& text)> toast;
    platform::FileDialogs* dialogs = nullptr;  // not owned; none: no import or export
    Clock clock = MillisecondClock;
    // Where a recording hears input beyond the program's windows.
    MacroRecordingHooks::SourceStarter startRecordingSource = platform::startRecordingSource;
};

// MarcoEdit_Quoll for the questions, the program's message box for messages.
MacroPageServices DesktopMacroPageServices(platform::FileDialogs* dialogs);

// The language key of what the user is told when a command ends with
// `result` (nullptr for Ok). `file` says whether the command was about a
// file rather than a macro, for the duplicate-name message.
const char* MessageOfResult(MacroResult result, bool file);

}  // namespace key_macro
