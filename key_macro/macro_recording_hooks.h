#pragma once
// Feeds a MacroRecorder from the window kit's input hooks while it records.
// The hooks see input only while one of the program's windows has focus.

#include "key_macro/macro_recorder.h"
#include "kit/core/input_hook.h"

namespace key_macro {

class MacroRecordingHooks {
  public:
    // Installs the mouse hook, then the keyboard hook; both stay until the
    // object goes. Events reach `recorder` only while it records.
    explicit MacroRecordingHooks(MacroRecorder& recorder);

    MacroRecordingHooks(const MacroRecordingHooks&) = delete;
    MacroRecordingHooks& operator=(const MacroRecordingHooks&) = delete;

  private:
    MacroRecorder& recorder_;
    kit::CInputHook mouse_;
    kit::CInputHook keyboard_;
};

}  // namespace key_macro
