/*
 * Connects the Vimbra page's eight combo-switch options, its random-time check box and its seconds
 * edit to the shared MirrorModel. Bind looks the controls up by name and AddRoutes registers a
 * handler for each one. Refresh copies the model into the controls, and the handlers copy the
 * user's changes back into the model. Each handler then asks the page context for a write, with a
 * code that says which part changed. A control that Bind did not find stays null and is skipped
 * everywhere.
 */
#include "families/vimbra_combo_panel.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "families/mirror_model.h"
#include "families/mirror_write_code.h"
#include "families/vimbra_sync.h"

namespace families {
namespace {

// Position n is both the route name and the model byte that SwitchByte(n) reaches, so the order
// here fixes which option drives which byte.
constexpr std::array<const char*, kComboSwitches> kSwitchNames{
    "result_back_key_switch_led_Vimbra",    "result_back_key_switch_mode_Vimbra",
    "result_forward_key_switch_mode_Vimbra", "result_middle_key_switch_mode_Vimbra",
    "result_cpi_key_switch_mode_Vimbra",    "result_cpi+_key_switch_mode_Vimbra",
    "result_cpi-_key_switch_mode_Vimbra",   "result_gun_key_switch_mode_Vimbra",
};

MirrorModel& Model(mouse::MousePageContext& context) {
    // The cast relies on this page's context always holding a MirrorModel.
    return static_cast<MirrorModel&>(context.model);
}

std::uint8_t& SwitchByte(MirrorModel& model, int n) {
    // For example, switch 5 is byte 5 % 4 = 1 of combo key 5 / 4 = 1.
    return model.comboKeys[static_cast<std::size_t>(n / 4)][static_cast<std::size_t>(n % 4)];
}

}  // namespace

void VimbraComboPanel::Bind(shell::ControlLookup& lookup) {
    for (int n = 0; n < kComboSwitches; ++n)
        switches_[static_cast<std::size_t>(n)] =
            lookup.Find<kit::COptionUI>(kSwitchNames[static_cast<std::size_t>(n)], "Option");
    randomOn_ = lookup.Find<kit::COptionUI>("random_time_check_Vimbra", "Option");
    randomSeconds_ = lookup.Find<kit::CEditUI>("random_time_edit_Vimbra", "Edit");
}

void VimbraComboPanel::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    for (int n = 0; n < kComboSwitches; ++n)
        router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, kSwitchNames[static_cast<std::size_t>(n)],
                   [this, n](TNotifyUI&, int) { OnSwitch(n); });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, "random_time_check_Vimbra",
               [this](TNotifyUI&, int) { OnRandomTime(); });
    // The seconds are taken when the edit loses focus or on Enter, not on each keystroke.
    router.Add({kit::DUI_MSGTYPE_KILLFOCUS, kit::DUI_MSGTYPE_RETURN}, "random_time_edit_Vimbra",
               [this](TNotifyUI&, int) { OnRandomTime(); });
}

void VimbraComboPanel::Refresh() {
    MirrorModel& model = Model(context_);
    // Shown without raising events: what was just read needs no write back.
    for (int n = 0; n < kComboSwitches; ++n)
        if (kit::COptionUI* option = switches_[static_cast<std::size_t>(n)])
            option->Selected(SwitchByte(model, n) != 0, false);
    // A stored time of 0 means the random change is off. Any positive time means it is on.
    const bool on = model.randomTime > 0;
    if (randomOn_) randomOn_->Selected(on, false);
    if (randomSeconds_) {
        // When the feature is off, the edit is disabled and its old text is left as it was.
        randomSeconds_->SetEnabled(on);
        // A time the mouse holds below a second still shows as one.
        if (on)
            randomSeconds_->SetText(std::to_string(
                std::max(kRandomSecondsMin, model.randomTime / kMillisecondsPerSecond)));
    }
}

void VimbraComboPanel::OnSwitch(int n) {
    kit::COptionUI* option = switches_[static_cast<std::size_t>(n)];
    if (!option) return;
    // The model byte gets exactly 1 or 0. EditedComboSwitch(n) marks only this switch, so the
    // write sends only this switch's slot.
    SwitchByte(Model(context_), n) = option->IsSelected() ? 1 : 0;
    context_.state.editedFields = EditedComboSwitch(n);
    context_.requestWrite(kWriteComboKeys);
}

void VimbraComboPanel::OnRandomTime() {
    MirrorModel& model = Model(context_);
    // Stays 0 when the check box is off or missing. That turns the feature off, disables the edit
    // and stores 0 ms.
    int seconds = 0;
    if (randomOn_ && randomOn_->IsSelected()) {
        // Text that is not a number reads as 0; the time is kept in range.
        const std::string text = randomSeconds_ ? randomSeconds_->GetText() : std::string();
        std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Typing 100 gives 65, and so 65000 ms. Typing letters gives 0, which is raised to 1, and
        // so 1000 ms. The edit is rewritten with the clamped number.
        seconds = std::clamp(seconds, kRandomSecondsMin, kRandomSecondsMax);
        if (randomSeconds_) randomSeconds_->SetText(std::to_string(seconds));
    }
    if (randomSeconds_) randomSeconds_->SetEnabled(seconds > 0);
    const int milliseconds = seconds * kMillisecondsPerSecond;
    // A focus loss or Enter without a real change sends nothing to the mouse.
    if (milliseconds == model.randomTime) return;
    model.randomTime = milliseconds;
    context_.requestWrite(kWriteRandomTime);
}

}  // namespace families
