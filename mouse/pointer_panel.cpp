/*
 * Binds the pointer controls under the page suffix and keeps them in step with the program-wide
 * pointer levels held by shell::PointerState. Each control's notification copies its value into
 * those shared levels and then applies them. The defaults button restores the levels and redraws
 * them. Refresh reads the levels back into whichever controls were found and shows the hint when
 * not every value was applied.
 */
#include "mouse/pointer_panel.h"

#include "shell/pointer_state.h"

namespace mouse {

PointerPanel::PointerPanel(std::string suffix) : suffix_(std::move(suffix)) {}

void PointerPanel::Bind(shell::ControlLookup& lookup) {
    speed_ = lookup.Find<kit::CSliderUI>("mouse_system_speed_" + suffix_, "Slider");
    doubleClick_ = lookup.Find<kit::CSliderUI>("mouse_system_double_speed_" + suffix_, "Slider");
    wheelLines_ = lookup.Find<kit::CSliderUI>("mouse_system_screen_speed_" + suffix_, "Slider");
    precision_ = lookup.Find<kit::COptionUI>("result_mouse_system_iscontrol_" + suffix_, "Option");
    oneScreen_ = lookup.Find<kit::COptionUI>("result_mouse_system_isscreen_" + suffix_, "Option");
    // The hint alone is looked up as optional.
    hint_ = lookup.FindOptional<kit::CControlUI>("pointer_hint_" + suffix_, "Control");
}

void PointerPanel::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    // The handlers keep a reference to the shared levels, so every edit changes the PointerState
    // instance itself.
    platform::PointerLevels& levels = shell::PointerState::Instance().Levels();
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, "result_mouse_system_iscontrol_" + suffix_,
               [this, &levels](TNotifyUI&, int) {
                   levels.enhancedPrecision = precision_->IsSelected();
                   // Toggling precision also stores the current speed slider value, so both go out
                   // in the same apply.
                   if (speed_) levels.speedLevel = speed_->GetValue();
                   Changed();
               });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, "result_mouse_system_isscreen_" + suffix_,
               [this, &levels](TNotifyUI&, int) {
                   levels.oneScreen = oneScreen_->IsSelected();
                   // Turning one screen per notch on disables the wheel-lines slider, but its
                   // value is still stored.
                   if (wheelLines_) {
                       wheelLines_->SetEnabled(!levels.oneScreen);
                       levels.wheelLines = wheelLines_->GetValue();
                   }
                   Changed();
               });
    router.Add(kit::DUI_MSGTYPE_VALUECHANGED, "mouse_system_speed_" + suffix_,
               [this, &levels](TNotifyUI&, int) {
                   levels.speedLevel = speed_->GetValue();
                   Changed();
               });
    router.Add(kit::DUI_MSGTYPE_VALUECHANGED, "mouse_system_double_speed_" + suffix_,
               [this, &levels](TNotifyUI&, int) {
                   levels.doubleClickLevel = doubleClick_->GetValue();
                   Changed();
               });
    router.Add(kit::DUI_MSGTYPE_VALUECHANGED, "mouse_system_screen_speed_" + suffix_,
               [this, &levels](TNotifyUI&, int) {
                   levels.wheelLines = wheelLines_->GetValue();
                   Changed();
               });
    router.Add(kit::DUI_MSGTYPE_CLICK, "result_default_mouse_system_" + suffix_,
               [this](TNotifyUI&, int) {
                   shell::PointerState::Instance().RestoreDefaults();
                   // Shows the restored values in the controls.
                   Refresh();
               });
}

// Each edit handler ends here, so the levels are applied after every single change.
void PointerPanel::Changed() { shell::PointerState::Instance().Apply(); }

void PointerPanel::Refresh() {
    shell::PointerState& state = shell::PointerState::Instance();
    const platform::PointerLevels& levels = state.Levels();
    // Each control is checked for null, since Bind may have found none.
    if (precision_) precision_->Selected(levels.enhancedPrecision, false);
    if (speed_) speed_->SetValue(levels.speedLevel);
    if (doubleClick_) doubleClick_->SetValue(levels.doubleClickLevel);
    if (wheelLines_) {
        wheelLines_->SetEnabled(!levels.oneScreen);
        // While one screen per notch is on, the slider stays disabled and keeps the value it
        // already showed.
        if (!levels.oneScreen) wheelLines_->SetValue(levels.wheelLines);
    }
    if (oneScreen_) oneScreen_->Selected(levels.oneScreen, false);
    // The layout's hint says that some values are kept but not applied here.
    if (hint_) hint_->SetVisible(!state.Applied().all());
}

}  // namespace mouse
