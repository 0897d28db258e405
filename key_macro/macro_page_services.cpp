/*
 * Builds the desktop's set of page services by wiring the step editor, the message box and the
 * toast into callbacks, and maps each library result to the language key the user is shown.
 */
#include "key_macro/macro_page_services.h"

#include "key_macro/marco_edit_quoll.h"
#include "shell/toast.h"
#include "shell/warrning_message.h"

namespace key_macro {

MacroPageServices DesktopMacroPageServices(platform::FileDialogs* dialogs) {
    MacroPageServices services;
    services.askStep = [](kit::WindowHandle owner, int mode, StepEditorAnswer& answer) {
        MarcoEdit_Quoll editor(owner, mode);
        // Naming, renaming and confirming edit the answer's text, the mouse-button mode edits its
        // choice, and every other mode opens the step form over text, text2 and value.
        switch (mode) {
            case kStepEditorName:
            case kStepEditorRename:
            case kStepEditorConfirm:
                return editor.ShowForText(answer.text);
            case kStepEditorMouseButton:
                return editor.ShowForChoice(answer.choice);
            default:
                return editor.ShowForStep(answer.text, answer.text2, answer.value);
        }
    };
    services.inform = [](kit::WindowHandle owner, const std::string& text) {
        shell::WarrningMessage::Show(owner, text);
    };
    services.toast = [](kit::WindowHandle owner, const std::string& text) { shell::Toast::Show(owner, text); };
    services.dialogs = dialogs;
    return services;
}

const char* MessageOfResult(MacroResult result, bool file) {
    switch (result) {
        case MacroResult::Ok:
            return nullptr;
        case MacroResult::BadName:
            return "*823";
        case MacroResult::Duplicate:
            // A duplicate file name shares the key of Exists, while a duplicate macro name has its
            // own key.
            return file ? "*825" : "*824";
        case MacroResult::Exists:
            return "*825";
        case MacroResult::WriteFailed:
            return "*826";
        case MacroResult::ReadFailed:
            return "*483";
        case MacroResult::TooSmall:
            return "*827";
        case MacroResult::TooLarge:
            return "*828";
        case MacroResult::NotFound:
            return "*829";
    }
    // Reached only for a value outside the listed cases, which then shows nothing.
    return nullptr;
}

}  // namespace key_macro
