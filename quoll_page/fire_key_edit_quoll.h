#pragma once
// The fire-macro section of the Quoll page: one weapon preset at a time in
// up to three segments (shots, X and Y movement with their corrections,
// interval, colour). Every accepted edit writes the preset's records to the
// mouse at once.

#include <array>
#include <memory>
#include <string>

#include "kit/ui_lib.h"
#include "quoll_page/fire_macro_record.h"
#include "quoll_page/quoll_page_context.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

class FireKeyEdit_Quoll : public kit::CContainerUI,
                          public kit::INotifyUI,
                          public kit::IDialogBuilderCallback {
  public:
    static constexpr int kPresets = 7;
    static constexpr int kSegments = 3;

    explicit FireKeyEdit_Quoll(quoll_page::QuollPageContext& context);
    ~FireKeyEdit_Quoll() override;
    FireKeyEdit_Quoll(const FireKeyEdit_Quoll&) = delete;
    FireKeyEdit_Quoll& operator=(const FireKeyEdit_Quoll&) = delete;

    // The program's one instance, nullptr while there is none.
    static FireKeyEdit_Quoll* Instance();

    // The fire-macro tab was clicked: after a read, show preset 0.
    void FirstShow();
    void ShowPreset(int preset);
    // A read brought new records: the next first show reads the controls again.
    void ForgetPreset() { currentPreset_ = -1; }
    int CurrentPreset() const { return currentPreset_; }

    // Records preset p uses on the mouse's layout, in segment order.
    static std::vector<int> RecordsOf(int preset, int layout);

    // kit
    std::string_view GetClass() const override { return "FireMacroSettingPage_Quoll"; }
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

    void Bind(shell::ControlLookup& lookup);
    void AddRoutes();
    void ShowSegmentControls(int segment, bool shown);
    void ShowSegment(int segment, const quoll_page::FireMacro& fire);
    void OnTyped(quoll_page::FireField field, kit::CEditUI* edit, kit::CEditUI* other);
    void OnColour(int segment);
    void Save();

    quoll_page::QuollPageContext& context_;
    shell::NotifyRouter router_;
    int currentPreset_ = -1;
    quoll_page::FirePositionTable positions_{};
    std::array<Segment, kSegments> segments_{};
    std::array<kit::CButtonUI*, kPresets> presetButtons_{};
    kit::COptionUI* keepLeft_ = nullptr;
    kit::CControlUI* root_ = nullptr;
    bool listening_ = false;
};
