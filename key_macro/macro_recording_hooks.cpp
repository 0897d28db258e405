#include "key_macro/macro_recording_hooks.h"

namespace key_macro {

MacroRecordingHooks::MacroRecordingHooks(MacroRecorder& recorder)
    : recorder_(recorder),
      mouse_(kit::CInputHook::InstallMouse([this](const kit::MouseHookEvent& event) {
          if (recorder_.IsRecording()) recorder_.OnMouse(event.message, event.mouseData >> 16);
      })),
      keyboard_(kit::CInputHook::InstallKeyboard([this](const kit::KeyboardHookEvent& event) {
          // A held key repeats as release and press pairs on some systems;
          // the recorder's own check only catches repeated presses.
          if (recorder_.IsRecording() && !event.autoRepeat)
              recorder_.OnKey(event.message, event.vkCode);
      })) {}

}  // namespace key_macro
