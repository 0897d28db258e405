#pragma once
// The fire-macro section of a mouse page ("FireMacroSettingPage_<suffix>"):
// one preset at a time in up to three segments (shots, X and Y movement with
// their corrections, interval, colour). Every family builds it from the
// Quoll page's layout under its own suffix; a FireMacroStore says which
// records a preset edits and where an accepted edit goes.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui_lib.h"
#include "mouse/fire_macro_record.h"
#include "mouse/fire_macro_store.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace mouse {

class FireMacroEditor : public kit::CContainerUI,
                        public kit::INotifyUI,
                        public kit::IDialogBuilderCallback {
  public:
    static constexpr int kMaxPresets = 10;
    static constexpr int kSegments = 3;
    // Runs the colour picker; false when cancelled.
    using ChooseColour = std::function<bool(kit::ARGB& colour)>;

    FireMacroEditor(std::string suffix, std::unique_ptr<FireMacroStore> store,
                    ChooseColour chooseColour);
    ~FireMacroEditor() override;
    FireMacroEditor(const FireMacroEditor&) = delete;
    FireMacroEditor& operator=(const FireMacroEditor&) = delete;

    // The fire-macro tab was clicked: after a read, show preset 0.
    void FirstShow();
    void ShowPreset(int preset);
    // A read brought new records: the next first show reads the controls again.
    void ForgetPreset() { currentPreset_ = -1; }
    int CurrentPreset() const { return currentPreset_; }

    // kit
    std::string_view GetClass() const override { return className_; }
    void DoInit() override;
    void Notify(kit::TNotifyUI& msg) override;
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view) override { return nullptr; }

  private:
    struct Segment {
        kit::CEditUI* gunCount = nullptr;
        kit::CEditUI* x = nullptr;
        kit::CEditUI* xAdjustment = nullptr;
        kit::CEditUI* y = nullptr;
        kit::CEditUI* yAdjustment = nullptr;
        kit::CEditUI* shootTime = nullptr;
        kit::CButtonUI* colour = nullptr;
        kit::CControlUI* row = nullptr;  // the segment's line, hidden with its controls
    };

    // A name of the Quoll layout under this editor's suffix.
    std::string Named(std::string_view quollName) const;
    void Bind(shell::ControlLookup& lookup);
    void AddRoutes();
    void FitPresetButtons();
    void ShowSegmentControls(int segment, bool shown);
    void ShowSegment(int segment, const FireMacro& fire);
    // The records of `indices`, or nothing when one of them is missing.
    std::optional<std::vector<FireMacro>> RecordsFor(const std::vector<int>& indices) const;
    void OnTyped(FireField field, kit::CEditUI* edit, kit::CEditUI* other);
    void OnColour(int segment);
    void Save();

    const std::string suffix_;
    const std::string className_;
    std::unique_ptr<FireMacroStore> store_;
    ChooseColour chooseColour_;
    shell::NotifyRouter router_;
    int currentPreset_ = -1;
    FirePositionTable positions_{};
    std::array<Segment, kSegments> segments_{};
    std::array<kit::CButtonUI*, kMaxPresets> presetButtons_{};
    kit::COptionUI* keepLeft_ = nullptr;
    kit::CControlUI* sumHint_ = nullptr;
    kit::CControlUI* root_ = nullptr;
    bool listening_ = false;
};

}  // namespace mouse
