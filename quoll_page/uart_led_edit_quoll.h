#pragma once
// The light-strip section of the Quoll page: eight lighting slots, the
// effect each slot plays, the chosen effect's parameters (which of them an
// effect has is written in its selector item's user data), the sound
// response and the strip's power. Every accepted change reaches the mouse.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui_lib.h"
#include "mouse/quoll_page_context.h"
#include "quoll_page/strip_effect_bits.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

class UartLedEdit_Quoll : public kit::CContainerUI,
                          public kit::INotifyUI,
                          public kit::IDialogBuilderCallback {
  public:
    static constexpr int kSlots = 8;
    static constexpr int kGroups = 7;

    explicit UartLedEdit_Quoll(mouse::QuollPageContext& context);
    ~UartLedEdit_Quoll() override;
    UartLedEdit_Quoll(const UartLedEdit_Quoll&) = delete;
    UartLedEdit_Quoll& operator=(const UartLedEdit_Quoll&) = delete;

    static UartLedEdit_Quoll* Instance();

    // The lighting tab opened on a strip mouse: shows the model.
    void Refresh();
    // Shows and hides the current effect's groups, then its values.
    void ApplyEffect();
    int CurrentEffect() const { return currentEffect_; }

    // kit
    std::string_view GetClass() const override { return "UartLedSettingPage_Quoll"; }
    void DoInit() override;
    void Notify(kit::TNotifyUI& msg) override;
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view) override { return nullptr; }

  private:
    void Bind(shell::ControlLookup& lookup);
    void CopySelectorItems();
    void AddRoutes();
    void ApplyGroups(const std::string& userData);
    void ShowValues();
    void ShowColourGroups(const mouse::StripEffect& effect);
    void ShowCaption(int slot);
    mouse::StripEffect* Effect();
    void WriteEffect();

    void OnSlotChosen(int slot);
    void OnSelectorChosen(int slot);
    void OnDirection(int code);
    void OnTransition(int code);
    void OnBackground(int code);
    void OnColourEnable();
    void OnLoopCountTyped(bool direction);
    void OnLoopCountLeft(bool direction);
    void OnPlainColour();
    void OnStepColour();
    void OnSoundStyle();
    void OnSoundSwitch(int byte, kit::COptionUI* box);

    mouse::QuollPageContext& context_;
    shell::NotifyRouter router_;
    int currentEffect_ = 0;
    std::vector<std::string> itemUserData_;  // by item index
    std::array<kit::COptionUI*, kSlots> slots_{};
    std::array<kit::CComboUI*, kSlots> selectors_{};
    kit::CLabelUI* caption_ = nullptr;
    std::array<kit::CContainerUI*, kGroups> groups_{};
    std::array<kit::COptionUI*, quoll_page::kStripDirections> directions_{};
    kit::CSliderUI* speed_ = nullptr;
    std::array<kit::COptionUI*, quoll_page::kStripColourCodes> transitions_{};
    std::array<kit::COptionUI*, quoll_page::kStripColourCodes> backgrounds_{};
    kit::CControlUI* transitionGroup_ = nullptr;
    kit::CControlUI* backgroundGroup_ = nullptr;
    kit::COptionUI* colourEnable_ = nullptr;
    kit::CEditUI* loopDirection_ = nullptr;
    kit::CEditUI* loopColour_ = nullptr;
    kit::CButtonUI* plainSwatch_ = nullptr;
    kit::CButtonUI* stepSwatch_ = nullptr;
    kit::COptionUI* soundEnable_ = nullptr;
    kit::COptionUI* testEnable_ = nullptr;
    kit::CSliderUI* soundLevel_ = nullptr;
    kit::CLabelUI* soundLevelLabel_ = nullptr;
    kit::COptionUI* rhythm_ = nullptr;
    kit::COptionUI* classic_ = nullptr;
    kit::COptionUI* power_ = nullptr;
    kit::CControlUI* root_ = nullptr;
    bool listening_ = false;
};
