#pragma once
// The step side of the macro pages: the selected macro's steps in the step
// list, recording them from the keyboard and mouse with recorded, fixed or
// no delays, the loop setting, and inserting, editing and deleting steps.
// Every change goes to the macro's file at once through the page's target.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "key_macro/macro_entry.h"
#include "key_macro/macro_library.h"
#include "key_macro/macro_recorder.h"
#include "key_macro/macro_recording_hooks.h"
#include "key_macro/macro_step_list.h"
#include "key_macro/macro_steps.h"
#include "kit/ui_lib.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace key_macro {

class MacroStepPanel {
  public:
    // What the panel needs from its page.
    struct Page {
        // The macro selected now; nullptr when none (or a file) is selected.
        std::function<const MacroEntry*()> current;
        // Stores new events for that macro and writes its file.
        std::function<MacroResult(std::vector<std::uint8_t> events)> save;
        // The step editor; false when cancelled.
        std::function<bool(int mode, StepEditorAnswer& answer)> ask;
        // Tells the user the message of a failed command.
        std::function<void(MacroResult result)> report;
    };

    // The controls are the layout's names with "_<suffix>". `startSource`
    // gives a recording its desktop-wide source when the session has one.
    MacroStepPanel(Page page, Clock clock, std::string_view suffix,
                   MacroRecordingHooks::SourceStarter startSource = platform::startRecordingSource);
    MacroStepPanel(const MacroStepPanel&) = delete;
    MacroStepPanel& operator=(const MacroStepPanel&) = delete;

    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);

    // Shows the selected macro's steps and loop (nothing when none).
    void LoadSteps();
    // The rows and the loop controls as event bytes, saved to the macro.
    MacroResult SaveSteps();
    bool HasRoom(int bytes) const { return key_macro::HasRoom(steps_, bytes); }

    const std::vector<MacroStep>& Steps() const { return steps_; }
    bool IsRecording() const { return recorder_.IsRecording(); }
    int DelayMode() const { return recorder_.DelayMode(); }
    // The chosen step's row, -1 when none.
    int SelectedRow() const;
    MacroLoop Loop() const;

  private:
    std::string Name(std::string_view stem) const;
    void ShowSteps();
    void ShowLoop(MacroLoop loop);
    void OnRecordClicked();
    void StartRecording();
    void StopRecording();
    // The stop chord, heard inside a source's event: the stop comes after it.
    void RequestStop();
    void ShowReach(platform::RecordingReach reach);
    // The rows the hooks added since the list was last shown.
    void FollowRecording();
    void SetManagementEnabled(bool enabled);
    void SetDelayMode(int mode);
    void SetLoopMode(int mode);
    void OnLoopTyped();
    void OnDelayTyped();
    void Insert(int index);
    void EditSelected();
    void DeleteSelected();
    void Save();

    Page page_;
    const std::string suffix_;
    RecordingClock clock_;
    MacroRecorder recorder_;
    MacroRecordingHooks hooks_;
    // After the recorder's hooks, so the list shows what they just added.
    kit::CInputHook keyWatch_;
    kit::CInputHook mouseWatch_;
    std::vector<MacroStep> steps_;
    int loopMode_ = 0;

    MarcoListUI* list_ = nullptr;
    kit::CButtonUI* record_ = nullptr;
    kit::COptionUI* delayRecorded_ = nullptr;
    kit::COptionUI* delayFixed_ = nullptr;
    kit::COptionUI* delayNone_ = nullptr;
    kit::CEditUI* delayEdit_ = nullptr;
    kit::COptionUI* loopCount_ = nullptr;
    kit::COptionUI* loopHeld_ = nullptr;
    kit::CEditUI* loopEdit_ = nullptr;
    kit::CComboUI* insertList_ = nullptr;
    kit::CControlUI* editLayout_ = nullptr;
    kit::CControlUI* addButton_ = nullptr;
    kit::CControlUI* deleteButton_ = nullptr;
    kit::CControlUI* tree_ = nullptr;
    kit::CControlUI* recordingNote_ = nullptr;
};

}  // namespace key_macro
