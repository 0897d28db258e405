/*
 * Binds the Corvix-only controls (LED status and effects, speed and brightness sliders, fire count
 * and time, switches and press types) by name, using stem plus suffix. Each handler writes the
 * change into the shared model reference and asks the page, through `hooks_.stage`, to stage the
 * group it touches. Refresh then redraws the controls from the model. In driver mode only the LED
 * and fire controls are bound; brightness, switches and press types stay unbound. Bind must run
 * before AddRoutes, since each handler reads the controls Bind found.
 */
#include "families/corvix_settings_panel.h"

#include <algorithm>
#include <charconv>

namespace families {

using Group = CorvixLink::Group;
using kit::TNotifyUI;

namespace {

// Lighting effects in the mouse's numbering.
constexpr std::array<const char*, 7> kLedModeStems{
    "result_LED_mode_DPI_color_breath_", "result_LED_mode_DPI_light_on_",
    "result_LED_mode_rainbow_",          "result_LED_mode_random_leisure_",
    "result_LED_mode_random_sleep_",     "result_LED_mode_random_sport_",
    "result_LED_mode_off_"};
// One stem per switch, in the order of `model_.switches`.
constexpr std::array<const char*, kCorvixSwitches> kSwitchStems{
    "result_B4CPI_On_Off_", "result_LCPI_On_Off_", "result_FireFn_On_Off_", "result_SaveKey_On_Off_"};
// One stem per press type, in the order of `model_.pressTypes`.
constexpr std::array<const char*, kCorvixPressTypes> kPressTypeStems{
    "result_middle_key_switch_pro_", "result_cpi_key_switch_pro_", "result_gun_key_switch_pro_"};

constexpr int kBrightnessFull = 10;
// The "all" option stores 10 and "half" stores 5. Refresh shows "all" for any value above 5.
constexpr int kBrightnessHalf = 5;
constexpr int kFireCountMax = 99;
// Fire count runs from 1 to 99 (0 means endless). Fire time runs from 0 to 255.
constexpr int kFireTimeMax = 255;

int NumberIn(kit::CEditUI* edit, int low, int high) {
    const std::string text = edit ? edit->GetText() : std::string();
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    // Missing control or text not starting with a number parses as 0, then clamps. For example,
    // "abc" with 1..99 gives 1, and "250" gives 99.
    return std::clamp(value, low, high);
}

}  // namespace

CorvixSettingsPanel::CorvixSettingsPanel(CorvixModel& model, std::string suffix, bool driverMode, Hooks hooks)
    : model_(model), suffix_(std::move(suffix)), driverMode_(driverMode), hooks_(std::move(hooks)) {}

void CorvixSettingsPanel::Bind(shell::ControlLookup& lookup) {
    ledStatus_ = {lookup.Find<kit::COptionUI>(Name("result_LED_status_on_"), "Option"),
                  lookup.Find<kit::COptionUI>(Name("result_LED_status_off_"), "Option")};
    // An effect's index here is its number in the model.
    for (const char* stem : kLedModeStems) ledModes_.push_back(lookup.Find<kit::COptionUI>(Name(stem), "Option"));
    speed_ = lookup.Find<kit::CSliderUI>(Name("led_Speed_"), "Slider");
    light_ = lookup.Find<kit::CSliderUI>(Name("led_light_"), "Slider");
    speedDisplay_ = lookup.Find<kit::CLabelUI>(Name("led_Speed_dispaly_"), "Label");
    lightDisplay_ = lookup.Find<kit::CLabelUI>(Name("led_light_display_"), "Label");
    fireCount_ = lookup.Find<kit::CEditUI>(Name("result_fire_count_"), "Edit");
    fireTime_ = lookup.Find<kit::CEditUI>(Name("result_fire_time_"), "Edit");
    fireContinue_ = lookup.Find<kit::COptionUI>(Name("result_fire_continue_"), "Option");
    // Driver mode stops here, so these controls stay unbound.
    if (driverMode_) return;
    brightness_ = {lookup.Find<kit::COptionUI>(Name("result_LED_light_all_"), "Option"),
                   lookup.Find<kit::COptionUI>(Name("result_LED_light_half_"), "Option")};
    for (int s = 0; s < kCorvixSwitches; ++s) switches_[s] = lookup.Find<kit::COptionUI>(Name(kSwitchStems[s]), "Option");
    for (int p = 0; p < kCorvixPressTypes; ++p)
        pressTypes_[p] = lookup.Find<kit::COptionUI>(Name(kPressTypeStems[p]), "Option");
}

void CorvixSettingsPanel::AddRoutes(shell::NotifyRouter& router) {
    const auto selected = kit::DUI_MSGTYPE_SELECTCHANGED;
    for (int on = 0; on < 2; ++on)
        router.Add(selected, Name(on == 0 ? "result_LED_status_on_" : "result_LED_status_off_"),
                   [this, on](TNotifyUI&, int) {
                       // Only the option that became selected acts, so the one losing selection
                       // changes nothing.
                       if (!ledStatus_[on] || !ledStatus_[on]->IsSelected()) return;
                       model_.ledOn = on == 0 ? 1 : 0;
                       Stage(Group::Led);
                   });
    for (int mode = 0; mode < static_cast<int>(kLedModeStems.size()); ++mode)
        router.Add(selected, Name(kLedModeStems[mode]), [this, mode](TNotifyUI&, int) {
            if (!ledModes_[mode] || !ledModes_[mode]->IsSelected()) return;
            model_.ledMode = mode;
            Stage(Group::Led);
        });
    router.Add(kit::DUI_MSGTYPE_VALUECHANGED, Name("led_Speed_"), [this](TNotifyUI&, int) {
        // Refresh afterwards updates the figure beside the slider.
        if (speed_) model_.ledStep = speed_->GetValue();
        Stage(Group::Led);
        Refresh();
    });
    router.Add(kit::DUI_MSGTYPE_VALUECHANGED, Name("led_light_"), [this](TNotifyUI&, int) {
        if (light_) model_.ledControl = light_->GetValue();
        Stage(Group::Led);
        Refresh();
    });
    for (int full = 0; full < 2; ++full)
        router.Add(selected, Name(full == 0 ? "result_LED_light_all_" : "result_LED_light_half_"),
                   [this, full](TNotifyUI&, int) {
                       if (!brightness_[full] || !brightness_[full]->IsSelected()) return;
                       // Shares `ledControl` with the light slider, so Refresh moves the slider to
                       // 10 or 5.
                       model_.ledControl = full == 0 ? kBrightnessFull : kBrightnessHalf;
                       Stage(Group::Led);
                       Refresh();
                   });
    for (int s = 0; s < kCorvixSwitches; ++s)
        router.Add(selected, Name(kSwitchStems[s]), [this, s](TNotifyUI&, int) {
            if (!switches_[s]) return;
            // Stored as 1 or 0 from the option's state, on both selecting and clearing.
            model_.switches[s] = switches_[s]->IsSelected() ? 1 : 0;
            Stage(Group::Switches);
        });
    for (int p = 0; p < kCorvixPressTypes; ++p)
        router.Add(selected, Name(kPressTypeStems[p]), [this, p](TNotifyUI&, int) {
            if (!pressTypes_[p]) return;
            model_.pressTypes[p] = pressTypes_[p]->IsSelected() ? 1 : 0;
            Stage(Group::PressTypes);
        });
    // Count and time are taken when focus leaves the box or Return is pressed, not on each
    // keystroke.
    for (const char* stem : {"result_fire_count_", "result_fire_time_"})
        router.Add({kit::DUI_MSGTYPE_KILLFOCUS, kit::DUI_MSGTYPE_RETURN}, Name(stem),
                   [this](TNotifyUI&, int) { OnFireEdit(); });
    router.Add(selected, Name("result_fire_continue_"), [this](TNotifyUI&, int) { OnFireEdit(); });
    // The write button commits through the page, which sends all staged groups.
    router.Add(kit::DUI_MSGTYPE_CLICK, Name("write_data_"), [this](TNotifyUI&, int) {
        if (hooks_.commit) hooks_.commit();
    });
}

void CorvixSettingsPanel::Refresh() {
    const auto show = [](kit::COptionUI* option, bool on) {
        if (option) option->Selected(on, false);
    };
    show(ledStatus_[0], model_.ledOn != 0);
    show(ledStatus_[1], model_.ledOn == 0);
    for (std::size_t m = 0; m < ledModes_.size(); ++m) show(ledModes_[m], model_.ledMode == static_cast<int>(m));
    // For example, `ledControl` 7 selects "all", and 5 selects "half".
    show(brightness_[0], model_.ledControl > kBrightnessHalf);
    show(brightness_[1], model_.ledControl <= kBrightnessHalf);
    if (speed_) speed_->SetValue(model_.ledStep);
    if (speedDisplay_) speedDisplay_->SetText(std::to_string(model_.ledStep));
    if (light_) {
        light_->SetValue(model_.ledControl);
        // The driver mode's word has no brightness.
        light_->SetEnabled(!driverMode_);
    }
    if (lightDisplay_) lightDisplay_->SetText(driverMode_ ? "-" : std::to_string(model_.ledControl));
    for (int s = 0; s < kCorvixSwitches; ++s) show(switches_[s], model_.switches[s] != 0);
    for (int p = 0; p < kCorvixPressTypes; ++p) show(pressTypes_[p], model_.pressTypes[p] != 0);
    if (fireCount_) {
        // A count of 0 means endless: the box is disabled and keeps its last number.
        fireCount_->SetEnabled(model_.fireCount != 0);
        if (model_.fireCount != 0) fireCount_->SetText(std::to_string(model_.fireCount));
    }
    if (fireTime_) fireTime_->SetText(std::to_string(model_.fireTime));
    show(fireContinue_, model_.fireCount == 0);
}

void CorvixSettingsPanel::Stage(Group group) {
    // An empty stage hook leaves the edit in the model only.
    if (hooks_.stage) hooks_.stage(group);
}

void CorvixSettingsPanel::OnFireEdit() {
    const bool endless = fireContinue_ && fireContinue_->IsSelected();
    // Endless stores 0. Otherwise the box is clamped to 1..99, so empty text gives 1.
    model_.fireCount = endless ? 0 : NumberIn(fireCount_, 1, kFireCountMax);
    model_.fireTime = NumberIn(fireTime_, 0, kFireTimeMax);
    Stage(Group::Fire);
    // Redraws the boxes with the clamped values actually stored.
    Refresh();
}

}  // namespace families
