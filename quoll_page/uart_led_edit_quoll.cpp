/*
 * Builds and drives the light-strip editing page. DoInit loads the layout, binds controls by name,
 * copies the first selector's effect list into the other selectors and registers the message
 * routes that reach the On* handlers. Refresh and ApplyEffect push the model into the controls,
 * using the current effect's item user data to show or hide parameter groups, and the handlers
 * edit the model's selected StripEffect, sound bytes or power and ask for a device write.
 * currentEffect_ indexes both itemUserData_ and the model's stripEffects, so it is set before
 * ApplyEffect, ShowValues or WriteEffect run.
 */
#include "quoll_page/uart_led_edit_quoll.h"

#include <algorithm>
#include <cstdio>

#include "mouse/edited_fields.h"
#include "mouse/fire_macro_record.h"
#include "mouse/quoll_write_kind.h"
#include "quoll_page/strip_group_rules.h"
#include "shell/device_api.h"

using namespace mouse;
using namespace quoll_page;

namespace {

constexpr std::string_view kLayoutFile = "XML\\UartLedEdit_Quoll.xml";
constexpr std::array<std::string_view, UartLedEdit_Quoll::kGroups> kGroupNames{
    "uart_LED_direction_Quoll",          "uart_LED_speed_Quoll",
    "uart_LED_loop_count_corlor_Quoll",  "uart_LED_RGB_Quoll",
    "uart_LED_Step_RGB_Quoll",           "uart_LED_transition_bg_color_Quoll",
    "uart_LED_voice_type_Quoll",
};
// Index of "uart_LED_voice_type_Quoll" in kGroupNames; ShowValues and OnSoundSwitch set this
// group's visibility from the sound-enable byte, after ApplyGroups has run.
constexpr std::size_t kVoiceGroup = 6;
// The array index is the direction code passed to OnDirection and compared against Direction() in
// ShowValues.
constexpr std::array<std::string_view, kStripDirections> kDirectionNames{
    "result_uart_LED_direction_left2right_Quoll",  "result_uart_LED_direction_right2left_Quoll",
    "result_uart_LED_direction_up2down_Quoll",     "result_uart_LED_direction_down2up_Quoll",
    "result_uart_LED_direction_loop_Quoll",        "result_uart_LED_direction_left_change_right_Quoll",
    "result_uart_LED_direction_down_change_up_Quoll",
};
// The array index is the colour code stored in an effect; code 2 gives the option names
// "result_uart_LED_transition_blue_Quoll" and "result_uart_LED_bg_blue_Quoll".
constexpr std::array<std::string_view, kStripColourCodes> kColourNames{
    "red", "green", "blue", "yellow", "cyan", "purple", "white", "orange",
};
// NumberedName fills %d with slot numbers 1 to kSlots, both when binding in Bind and when matching
// routes in AddRoutes.
constexpr std::string_view kSlotPattern = "result_uart_led_mode_Quoll_%d";
constexpr std::string_view kSelectorPattern = "result_led_switch_Quoll_%d";
// Indices into model.stripSound: level, sound enable and test enable.
constexpr int kSoundLevel = 0, kSoundEnable = 1, kSoundTest = 2;

// Set by each constructor and cleared only by the destructor of the page it still points to, so
// Instance() returns the page constructed last, or nullptr once that one is gone.
UartLedEdit_Quoll* g_instance = nullptr;

// Takes a null option and does nothing, so callers can pass controls the layout lacks.
void Select(kit::COptionUI* option, bool selected = true) {
    if (option) option->Selected(selected, false);
}

// Lets SELECTCHANGED handlers act only when the sender is an option that is now selected; a sender
// without the Option interface counts as not chosen.
bool Chosen(const kit::TNotifyUI& msg) {
    auto* option = static_cast<kit::COptionUI*>(msg.pSender->GetInterface("Option"));
    return option && option->IsSelected();
}

// code must be below kColourNames.size(); it indexes the array unchecked.
std::string TransitionName(std::size_t code) {
    return "result_uart_LED_transition_" + std::string(kColourNames[code]) + "_Quoll";
}
std::string BackgroundName(std::size_t code) {
    return "result_uart_LED_bg_" + std::string(kColourNames[code]) + "_Quoll";
}

}  // namespace

// Only records the instance; the layout and controls come later, in DoInit.
UartLedEdit_Quoll::UartLedEdit_Quoll(QuollPageContext& context) : context_(context) { g_instance = this; }

UartLedEdit_Quoll::~UartLedEdit_Quoll() {
    // RemoveNotifier runs only if AddNotifier succeeded in DoInit.
    if (listening_ && m_manager) m_manager->RemoveNotifier(this);
    if (g_instance == this) g_instance = nullptr;
}

UartLedEdit_Quoll* UartLedEdit_Quoll::Instance() { return g_instance; }

void UartLedEdit_Quoll::DoInit() {
    // Runs once: a call after root_ is set, or one before a manager is attached, does nothing. The
    // notifier is added before the layout is built, so a failed build still leaves listening_ set
    // for the destructor.
    if (root_ || !m_manager) return;
    listening_ = m_manager->AddNotifier(this);
    kit::CDialogBuilder builder;
    std::unique_ptr<kit::CControlUI> content = builder.Create(kLayoutFile, this, m_manager);
    if (!content) {
        std::fprintf(stderr, "Light-strip page: %s\n", builder.GetLastError().c_str());
        return;
    }
    // Order matters: Bind searches under root_, CopySelectorItems needs selectors_ bound, and
    // routes are added last.
    root_ = Add(std::move(content));
    shell::ControlLookup lookup(*root_);
    Bind(lookup);
    lookup.ReportMissing("Light-strip page");
    CopySelectorItems();
    AddRoutes();
}

void UartLedEdit_Quoll::Bind(shell::ControlLookup& lookup) {
    // Slot number n (1-based, as in the control names) is stored at index n - 1.
    for (int n = 1; n <= kSlots; ++n) {
        slots_[static_cast<std::size_t>(n - 1)] =
            lookup.Find<kit::COptionUI>(shell::NumberedName(kSlotPattern, n), "Option");
        selectors_[static_cast<std::size_t>(n - 1)] =
            lookup.Find<kit::CComboUI>(shell::NumberedName(kSelectorPattern, n), "Combo");
    }
    caption_ = lookup.Find<kit::CLabelUI>("current_uart_led_mode_Quoll", "Label");
    for (std::size_t g = 0; g < kGroupNames.size(); ++g)
        groups_[g] = lookup.Find<kit::CContainerUI>(kGroupNames[g], "Container");
    for (std::size_t d = 0; d < kDirectionNames.size(); ++d)
        directions_[d] = lookup.Find<kit::COptionUI>(kDirectionNames[d], "Option");
    for (std::size_t c = 0; c < kColourNames.size(); ++c) {
        transitions_[c] = lookup.Find<kit::COptionUI>(TransitionName(c), "Option");
        backgrounds_[c] = lookup.Find<kit::COptionUI>(BackgroundName(c), "Option");
    }
    // FindAny neither checks the class nor records a missing name, so these two may stay null
    // silently.
    transitionGroup_ = lookup.FindAny("uart_LED_transition_color_Quoll");
    backgroundGroup_ = lookup.FindAny("uart_LED_bg_color_Quoll");
    speed_ = lookup.Find<kit::CSliderUI>("result_uart_mode_speed_Quoll", "Slider");
    colourEnable_ = lookup.Find<kit::COptionUI>("result_uart_LED_transition_bg_color_enable_Quoll", "Option");
    loopDirection_ = lookup.Find<kit::CEditUI>("result_uart_LED_loop_count_direction_Quoll", "Edit");
    loopColour_ = lookup.Find<kit::CEditUI>("result_uart_LED_loop_count_color_Quoll", "Edit");
    plainSwatch_ = lookup.Find<kit::CButtonUI>("result_uart_RGB_Quoll", "Button");
    stepSwatch_ = lookup.Find<kit::CButtonUI>("result_uart_Step_RGB_Quoll", "Button");
    soundEnable_ = lookup.Find<kit::COptionUI>("uart_LED_voice_enable_setting_Quoll", "Option");
    testEnable_ = lookup.Find<kit::COptionUI>("uart_LED_test_enable_setting_Quoll", "Option");
    soundLevel_ = lookup.Find<kit::CSliderUI>("uart_LED_voice_level_setting_Quoll", "Slider");
    soundLevelLabel_ = lookup.Find<kit::CLabelUI>("uart_LED_voice_level_display_Quoll", "Label");
    rhythm_ = lookup.Find<kit::COptionUI>("result_uart_LED_voice_rhythm_Quoll", "Option");
    classic_ = lookup.Find<kit::COptionUI>("result_uart_LED_voice_classic_Quoll", "Option");
    power_ = lookup.Find<kit::COptionUI>("uart_LED_power_on_off_Quoll", "Option");
}

void UartLedEdit_Quoll::CopySelectorItems() {
    // The layout lists the effects once, under the first selector.
    kit::CComboUI* first = selectors_[0];
    if (!first) return;
    // itemUserData_ keeps one entry per item index, an empty string for a null item, so
    // ApplyEffect can index it with currentEffect_.
    itemUserData_.clear();
    for (int i = 0; i < first->GetCount(); ++i) {
        kit::CControlUI* item = first->GetItemAt(i);
        itemUserData_.push_back(item ? item->GetUserData() : std::string());
    }
    // Each other selector is emptied and refilled with copies of the first one's items, keeping
    // user data, text, resource flag and visibility.
    for (std::size_t k = 1; k < selectors_.size(); ++k) {
        kit::CComboUI* selector = selectors_[k];
        if (!selector) continue;
        selector->RemoveAll();
        for (int i = 0; i < first->GetCount(); ++i) {
            kit::CControlUI* item = first->GetItemAt(i);
            if (!item) continue;
            kit::CListLabelElementUI* copy = selector->AddItem({}, item->GetUserData());
            copy->SetResourceText(item->IsResourceText());
            copy->SetText(item->GetRawText());
            copy->SetVisible(item->IsVisible());
        }
    }
}

void UartLedEdit_Quoll::AddRoutes() {
    using kit::TNotifyUI;
    namespace msg = kit;
    // n is the slot number taken from the name's %d, within 1..kSlots, and goes to handlers that
    // expect it 1-based.
    router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, kSlotPattern, [this](TNotifyUI& m, int n) {
        if (Chosen(m)) OnSlotChosen(n);
    }, 1, kSlots);
    router_.Add(msg::DUI_MSGTYPE_ITEMSELECT, kSelectorPattern,
                [this](TNotifyUI&, int n) { OnSelectorChosen(n); }, 1, kSlots);
    // d is captured by value so each route keeps its own direction code.
    for (std::size_t d = 0; d < kDirectionNames.size(); ++d)
        router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, kDirectionNames[d], [this, d](TNotifyUI& m, int) {
            if (Chosen(m)) OnDirection(static_cast<int>(d));
        });
    // Every value change of the speed slider is stored in the effect and written.
    router_.Add(msg::DUI_MSGTYPE_VALUECHANGED, "result_uart_mode_speed_Quoll", [this](TNotifyUI&, int) {
        StripEffect* effect = Effect();
        if (!effect || !speed_) return;
        SetSpeed(*effect, speed_->GetValue());
        WriteEffect();
    });
    for (std::size_t c = 0; c < kColourNames.size(); ++c) {
        router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, TransitionName(c), [this, c](TNotifyUI& m, int) {
            if (Chosen(m)) OnTransition(static_cast<int>(c));
        });
        router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, BackgroundName(c), [this, c](TNotifyUI& m, int) {
            if (Chosen(m)) OnBackground(static_cast<int>(c));
        });
    }
    router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, "result_uart_LED_transition_bg_color_enable_Quoll",
                [this](TNotifyUI&, int) { OnColourEnable(); });
    // Typing only corrects the box text; the effect changes when focus leaves or Return is pressed
    // (OnLoopCountLeft below).
    router_.Add(msg::DUI_MSGTYPE_TEXTCHANGED, "result_uart_LED_loop_count_direction_Quoll",
                [this](TNotifyUI&, int) { OnLoopCountTyped(true); });
    router_.Add(msg::DUI_MSGTYPE_TEXTCHANGED, "result_uart_LED_loop_count_color_Quoll",
                [this](TNotifyUI&, int) { OnLoopCountTyped(false); });
    router_.Add({msg::DUI_MSGTYPE_KILLFOCUS, msg::DUI_MSGTYPE_RETURN}, "result_uart_LED_loop_count_direction_Quoll",
                [this](TNotifyUI&, int) { OnLoopCountLeft(true); });
    router_.Add({msg::DUI_MSGTYPE_KILLFOCUS, msg::DUI_MSGTYPE_RETURN}, "result_uart_LED_loop_count_color_Quoll",
                [this](TNotifyUI&, int) { OnLoopCountLeft(false); });
    router_.Add(msg::DUI_MSGTYPE_CLICK, "result_uart_RGB_Quoll", [this](TNotifyUI&, int) { OnPlainColour(); });
    router_.Add(msg::DUI_MSGTYPE_CLICK, "result_uart_Step_RGB_Quoll", [this](TNotifyUI&, int) { OnStepColour(); });
    router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, "result_uart_LED_voice_rhythm_Quoll", [this](TNotifyUI& m, int) {
        if (Chosen(m)) OnSoundStyle();
    });
    router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, "result_uart_LED_voice_classic_Quoll", [this](TNotifyUI& m, int) {
        if (Chosen(m)) OnSoundStyle();
    });
    router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, "uart_LED_voice_enable_setting_Quoll",
                [this](TNotifyUI&, int) { OnSoundSwitch(kSoundEnable, soundEnable_); });
    router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, "uart_LED_test_enable_setting_Quoll",
                [this](TNotifyUI&, int) { OnSoundSwitch(kSoundTest, testEnable_); });
    // A settled level is stored in the sound bytes, shown in the label and written with the other
    // sound bytes.
    router_.Add(msg::DUI_MSGTYPE_VALUECHANGED, "uart_LED_voice_level_setting_Quoll", [this](TNotifyUI&, int) {
        if (!soundLevel_) return;
        context_.model.stripSound[kSoundLevel] = static_cast<std::uint8_t>(soundLevel_->GetValue());
        if (soundLevelLabel_) soundLevelLabel_->SetText(std::to_string(soundLevel_->GetValue()));
        context_.requestWrite(WRITE_STRIP_SOUND);
    });
    // While the value is changing only the label follows, so no write is asked for.
    router_.Add(msg::DUI_MSGTYPE_VALUECHANGING, "uart_LED_voice_level_setting_Quoll", [this](TNotifyUI&, int) {
        if (soundLevel_ && soundLevelLabel_) soundLevelLabel_->SetText(std::to_string(soundLevel_->GetValue()));
    });
    // The power option's state goes straight into the model, then to its own write kind.
    router_.Add(msg::DUI_MSGTYPE_SELECTCHANGED, "uart_LED_power_on_off_Quoll", [this](TNotifyUI&, int) {
        if (!power_) return;
        context_.model.ledPower = power_->IsSelected();
        context_.requestWrite(WRITE_LED_POWER);
    });
}

// Every notification goes through the router; messages without a matching route are ignored there.
void UartLedEdit_Quoll::Notify(kit::TNotifyUI& msg) { router_.Dispatch(msg); }

// ---- Showing -------------------------------------------------------------

void UartLedEdit_Quoll::Refresh() {
    // Selects the active slot and each selector's stored effect, then takes the shown effect from
    // the active slot's selector.
    const QuollModel& model = context_.model;
    const int active = model.lightingMode;
    if (active >= 0 && active < kSlots) Select(slots_[static_cast<std::size_t>(active)]);
    for (std::size_t k = 0; k < selectors_.size(); ++k) {
        kit::CComboUI* selector = selectors_[k];
        const int chosen = model.ledModeData[k];
        // A stored choice at or past the item count leaves that selector as it was.
        if (selector && chosen < selector->GetCount()) selector->SelectItem(chosen, false, false);
    }
    // Falls back to effect 0 when lightingMode is outside 0..kSlots-1, the slot has no selector,
    // or it has no selection (GetCurSel below 0).
    currentEffect_ = 0;
    if (active >= 0 && active < kSlots)
        if (kit::CComboUI* selector = selectors_[static_cast<std::size_t>(active)])
            currentEffect_ = std::max(selector->GetCurSel(), 0);
    // ShowCaption takes the 1-based slot, hence active + 1.
    ShowCaption(active + 1);
    const int level = model.stripSound[kSoundLevel];
    if (soundLevelLabel_) soundLevelLabel_->SetText(std::to_string(level));
    if (soundLevel_) soundLevel_->SetValue(level);
    Select(soundEnable_, model.stripSound[kSoundEnable] != 0);
    Select(testEnable_, model.stripSound[kSoundTest] != 0);
    ApplyEffect();
}

void UartLedEdit_Quoll::ShowCaption(int slot) {
    // slot is 1-based; the caption copies the selected item's raw text and resource flag, and
    // stays unchanged when nothing is selected.
    if (!caption_ || slot < 1 || slot > kSlots) return;
    kit::CComboUI* selector = selectors_[static_cast<std::size_t>(slot - 1)];
    kit::CControlUI* item = selector && selector->GetCurSel() >= 0 ? selector->GetItemAt(selector->GetCurSel()) : nullptr;
    if (!item) return;
    caption_->SetResourceText(item->IsResourceText());
    caption_->SetText(item->GetRawText());
}

void UartLedEdit_Quoll::ApplyEffect() {
    // Groups change only when currentEffect_ has a user-data entry; ShowValues runs either way.
    if (currentEffect_ >= 0 && currentEffect_ < static_cast<int>(itemUserData_.size())) {
        ApplyGroups(itemUserData_[static_cast<std::size_t>(currentEffect_)]);
        if (m_manager && m_manager->GetRoot()) m_manager->GetRoot()->NeedUpdate();
    }
    ShowValues();
}

void UartLedEdit_Quoll::ApplyGroups(const std::string& userData) {
    // Without rules (wrong part count) every named control is hidden, and so every group is hidden
    // too.
    const auto rules = ParseGroupRules(userData, kGroups);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        kit::CContainerUI* group = groups_[g];
        if (!group) continue;
        bool anyShown = false;
        // A group's controls are the ones inside it that carry a name in
        // their user data; rows and spacers only hold them.
        group->ForEach([&](kit::CControlUI& control) {
            const std::string& name = control.GetUserData();
            // ForEach also visits the group itself, which is skipped here along with unnamed
            // layout controls.
            if (&control == group || name.empty()) return;
            if (!rules) {
                control.SetVisible(false);
                return;
            }
            const GroupRule& rule = (*rules)[g];
            auto named = [&](const std::vector<std::string>& list) {
                return std::find(list.begin(), list.end(), name) != list.end();
            };
            // ShowAll and the shown list win over HideAll and the hidden list; under a Named rule
            // an unlisted control keeps its state, and that state still counts toward anyShown.
            if (rule.kind == GroupRule::Kind::ShowAll || named(rule.shown)) control.SetVisible(true);
            else if (rule.kind == GroupRule::Kind::HideAll || named(rule.hidden)) control.SetVisible(false);
            anyShown = anyShown || control.IsVisible();
        });
        // An empty group takes no room either.
        group->SetVisible(anyShown);
    }
}

void UartLedEdit_Quoll::ShowColourGroups(const StripEffect& effect) {
    // When off, both colour groups are disabled rather than hidden and their options are left
    // unselected; when on, the effect's codes index the option arrays directly.
    const bool on = TransitionAndBackgroundOn(effect);
    if (transitionGroup_) transitionGroup_->SetEnabled(on);
    if (backgroundGroup_) backgroundGroup_->SetEnabled(on);
    if (!on) return;
    Select(transitions_[static_cast<std::size_t>(TransitionColour(effect))]);
    Select(backgrounds_[static_cast<std::size_t>(BackgroundColour(effect))]);
}

void UartLedEdit_Quoll::ShowValues() {
    const StripEffect* effect = Effect();
    if (!effect) return;
    const int direction = Direction(*effect);
    // A direction code at or past kStripDirections selects no option.
    if (direction < kStripDirections) Select(directions_[static_cast<std::size_t>(direction)]);
    if (speed_) speed_->SetValue(Speed(*effect));
    if (loopDirection_) loopDirection_->SetText(std::to_string(LoopCountDirection(*effect)));
    if (loopColour_) loopColour_->SetText(std::to_string(LoopCountColour(*effect)));
    Select(colourEnable_, TransitionAndBackgroundOn(*effect));
    ShowColourGroups(*effect);
    if (plainSwatch_) plainSwatch_->SetBkColor(PlainColour(*effect));
    if (stepSwatch_) stepSwatch_->SetBkColor(StepColour(*effect));
    // The voice group follows the sound-enable byte here, whatever ApplyGroups decided for it.
    const bool sound = context_.model.stripSound[kSoundEnable] != 0;
    if (kit::CContainerUI* voice = groups_[kVoiceGroup]) voice->SetVisible(sound);
    // Rhythm or classic is selected only while sound is on.
    if (sound) Select(RhythmSound(*effect) ? rhythm_ : classic_);
    Select(power_, context_.model.ledPower);
}

StripEffect* UartLedEdit_Quoll::Effect() {
    std::vector<StripEffect>& effects = context_.model.stripEffects;
    // nullptr when currentEffect_ is outside model.stripEffects; every edit handler checks this
    // before changing anything.
    if (currentEffect_ < 0 || currentEffect_ >= static_cast<int>(effects.size())) return nullptr;
    return &effects[static_cast<std::size_t>(currentEffect_)];
}

void UartLedEdit_Quoll::WriteEffect() {
    // The effect index goes into the state before the request so the write sends that effect.
    context_.state.stripEffectBeingWritten = currentEffect_;
    context_.requestWrite(WRITE_STRIP_COLOUR);
}

// ---- Edits -----------------------------------------------------------------

void UartLedEdit_Quoll::OnSlotChosen(int slot) {
    // slot is 1-based; the effect shown becomes the slot selector's current item, or 0 without a
    // selection.
    kit::CComboUI* selector = selectors_[static_cast<std::size_t>(slot - 1)];
    currentEffect_ = selector ? std::max(selector->GetCurSel(), 0) : 0;
    context_.model.lightingMode = slot - 1;
    ShowCaption(slot);
    // editedFields is assigned, not combined, so this write names only the lighting mode.
    context_.state.editedFields = edited::kLightingMode;
    context_.requestWrite(WRITE_LIGHTING);
    ApplyEffect();
}

void UartLedEdit_Quoll::OnSelectorChosen(int slot) {
    kit::CComboUI* selector = selectors_[static_cast<std::size_t>(slot - 1)];
    if (!selector || selector->GetCurSel() < 0) return;
    const int chosen = selector->GetCurSel();
    // Only a change in the active slot alters the shown effect; for other slots the choice is just
    // stored and sent.
    if (slot - 1 == context_.model.lightingMode) {
        currentEffect_ = chosen;
        ShowCaption(slot);
        ApplyEffect();
    }
    context_.model.ledModeData[static_cast<std::size_t>(slot - 1)] = static_cast<std::uint8_t>(chosen);
    // Sent at once and not through the worker: eight bytes, no reply to show.
    shell::callEntry(shell::DeviceApi::Instance().quoll().Devcie_Set_Led_Mode_Data_Quoll,
                     static_cast<const unsigned char*>(context_.model.ledModeData.data()));
}

void UartLedEdit_Quoll::OnDirection(int code) {
    StripEffect* effect = Effect();
    if (!effect) return;
    SetDirection(*effect, code);
    WriteEffect();
}

void UartLedEdit_Quoll::OnTransition(int code) {
    StripEffect* effect = Effect();
    if (!effect) return;
    // Transition and background may not share a colour while both are shown.
    if (backgroundGroup_ && backgroundGroup_->IsVisible() && code == BackgroundColour(*effect)) {
        Select(transitions_[static_cast<std::size_t>(TransitionColour(*effect))]);
        return;
    }
    SetTransitionColour(*effect, code);
    WriteEffect();
}

void UartLedEdit_Quoll::OnBackground(int code) {
    StripEffect* effect = Effect();
    if (!effect) return;
    if (transitionGroup_ && transitionGroup_->IsVisible() && code == TransitionColour(*effect)) {
        Select(backgrounds_[static_cast<std::size_t>(BackgroundColour(*effect))]);
        return;
    }
    SetBackgroundColour(*effect, code);
    WriteEffect();
}

void UartLedEdit_Quoll::OnColourEnable() {
    StripEffect* effect = Effect();
    if (!effect || !colourEnable_) return;
    SetTransitionAndBackgroundOn(*effect, colourEnable_->IsSelected());
    WriteEffect();
    ShowColourGroups(*effect);
}

// Corrects the box while typing: a number above the maximum becomes the maximum, text that
// FireNumber reads as 0 becomes "1", and an empty box is left alone.
void UartLedEdit_Quoll::OnLoopCountTyped(bool direction) {
    kit::CEditUI* edit = direction ? loopDirection_ : loopColour_;
    if (!edit) return;
    const int most = direction ? kLoopDirectionMax : kLoopColourMax;
    const int typed = FireNumber(edit->GetText());
    if (typed > most) edit->SetText(std::to_string(most));
    else if (typed == 0 && !edit->GetText().empty()) edit->SetText("1");
}

void UartLedEdit_Quoll::OnLoopCountLeft(bool direction) {
    StripEffect* effect = Effect();
    kit::CEditUI* edit = direction ? loopDirection_ : loopColour_;
    if (!effect || !edit) return;
    const int most = direction ? kLoopDirectionMax : kLoopColourMax;
    // Clamped to 1..most and written back to the box; the effect is changed and written only when
    // the count differs from the stored one.
    const int count = std::clamp(FireNumber(edit->GetText()), 1, most);
    edit->SetText(std::to_string(count));
    if (count == (direction ? LoopCountDirection(*effect) : LoopCountColour(*effect))) return;
    if (direction) SetLoopCountDirection(*effect, count);
    else SetLoopCountColour(*effect, count);
    WriteEffect();
}

void UartLedEdit_Quoll::OnPlainColour() {
    StripEffect* effect = Effect();
    // colour starts as the current value; when chooseColour returns false nothing is changed or
    // written.
    if (!effect || !context_.chooseColour) return;
    kit::ARGB colour = PlainColour(*effect);
    if (!context_.chooseColour(colour)) return;
    SetPlainColour(*effect, colour);
    // The other view and the fields show the same bytes again.
    ShowValues();
    WriteEffect();
}

void UartLedEdit_Quoll::OnStepColour() {
    StripEffect* effect = Effect();
    if (!effect || !context_.chooseColour) return;
    kit::ARGB colour = StepColour(*effect);
    if (!context_.chooseColour(colour)) return;
    SetStepColour(*effect, colour);
    ShowValues();
    WriteEffect();
}

void UartLedEdit_Quoll::OnSoundStyle() {
    StripEffect* effect = Effect();
    if (!effect) return;
    // Rhythm unless the classic option is selected, so a missing classic option means rhythm.
    SetRhythmSound(*effect, !(classic_ && classic_->IsSelected()));
    WriteEffect();
}

void UartLedEdit_Quoll::OnSoundSwitch(int byte, kit::COptionUI* box) {
    if (!box) return;
    // The byte becomes 1 or 0; only the enable switch also shows or hides the voice group and
    // selects the stored style.
    context_.model.stripSound[static_cast<std::size_t>(byte)] = box->IsSelected() ? 1 : 0;
    if (byte == kSoundEnable) {
        if (kit::CContainerUI* voice = groups_[kVoiceGroup]) voice->SetVisible(box->IsSelected());
        if (const StripEffect* effect = Effect(); effect && box->IsSelected())
            Select(RhythmSound(*effect) ? rhythm_ : classic_);
    }
    // Both switches ask for the same sound write, which carries all the sound bytes.
    context_.requestWrite(WRITE_STRIP_SOUND);
}
