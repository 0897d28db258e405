/*
 * Connects the seven DPI rows of a device page to the page context's shared model and state. Bind
 * finds each row's controls by a name pattern plus the page suffix. AddRoutes sends slider,
 * option, swatch and count notifications to handlers, and Refresh copies the model into the
 * controls. Each handler changes the model, records in the context state which level and which
 * fields the user edited, then calls requestWrite(WRITE_DPI); the writer can then merge those
 * fields over values read from the mouse. Bind must run before Refresh and before any routed
 * message, since rows_ and the value list come from it.
 */
#include "mouse/dpi_panel.h"

#include "mouse/edited_fields.h"
#include "mouse/quoll_write_kind.h"

namespace mouse {

using kit::TNotifyUI;

// Text after the last comma is dropped. For example, "400,800,1600" yields "400" and "800", then
// two "0" entries, four in all. A string with no comma yields an empty list, so ShowFigure then
// shows nothing.
std::vector<std::string> BuildDpiValueList(std::string_view userData) {
    std::vector<std::string> values;
    std::size_t start = 0;
    for (std::size_t comma = userData.find(','); comma != std::string_view::npos;
         comma = userData.find(',', start)) {
        values.emplace_back(userData.substr(start, comma - start));
        start = comma + 1;
    }
    // The count is read before inserting, so the padding equals the number of parsed figures
    // rather than growing with the insert.
    const std::size_t figures = values.size();
    values.insert(values.end(), figures, "0");
    return values;
}

// Each channel is masked to its low byte, so a channel of 300 counts as 44. For example, red 255,
// green 0 and blue 128 give 0xFFFF0080.
kit::ARGB LevelColour(const DpiLevel& level) {
    return 0xFF000000u + static_cast<kit::ARGB>(level.red & 0xFF) * 65536u +
           static_cast<kit::ARGB>(level.green & 0xFF) * 256u +
           static_cast<kit::ARGB>(level.blue & 0xFF);
}

DpiPanel::DpiPanel(MousePageContext& context, std::string suffix)
    : context_(context), suffix_(std::move(suffix)) {}

// The suffix goes at the end, after any %d. For example, "result_DPI%d_slider_" with suffix
// "Quoll" gives "result_DPI%d_slider_Quoll".
std::string DpiPanel::Name(std::string_view pattern) const {
    return std::string(pattern) + suffix_;
}

// Row n is stored at index n - 1. A control the layout lacks stays null, and every later use
// checks for that.
void DpiPanel::Bind(shell::ControlLookup& lookup, bool levelCount) {
    for (int n = 1; n <= kDpiLevels; ++n) {
        Row& row = rows_[static_cast<std::size_t>(n - 1)];
        row.check = lookup.Find<kit::COptionUI>(
            shell::NumberedName(Name("result_DPI%d_check_"), n), "Option");
        row.slider = lookup.Find<kit::CSliderUI>(
            shell::NumberedName(Name("result_DPI%d_slider_"), n), "Slider");
        row.figure = lookup.Find<kit::CLabelUI>(
            shell::NumberedName(Name("result_DPI%d_edit_"), n), "Label");
        row.swatch = lookup.Find<kit::CButtonUI>(
            shell::NumberedName(Name("result_DPI%d_color_"), n), "Button");
    }
    if (levelCount) count_ = lookup.Find<kit::CComboUI>(Name("result_DPI_count_setting_"), "Combo");
    // The list shared by all rows comes only from the first row's label; if that label is missing,
    // dpiValues keeps whatever it held.
    if (rows_[0].figure) context_.state.dpiValues = BuildDpiValueList(rows_[0].figure->GetUserData());
}

void DpiPanel::AddRoutes(shell::NotifyRouter& router) {
    // While dragging, only the label follows the slider; the model and the write wait for
    // VALUECHANGED.
    router.Add(kit::DUI_MSGTYPE_VALUECHANGING, Name("result_DPI%d_slider_"),
               [this](TNotifyUI& msg, int n) {
                   ShowFigure(n, static_cast<kit::CSliderUI*>(msg.pSender)->GetValue());
               },
               1, kDpiLevels);
    router.Add(kit::DUI_MSGTYPE_VALUECHANGED, Name("result_DPI%d_slider_"),
               [this](TNotifyUI&, int n) { OnValueChanged(n); }, 1, kDpiLevels);
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name("result_DPI%d_check_"),
               [this](TNotifyUI&, int n) { OnSelected(n); }, 1, kDpiLevels);
    router.Add(kit::DUI_MSGTYPE_CLICK, Name("result_DPI%d_color_"),
               [this](TNotifyUI&, int n) { OnColourClicked(n); }, 1, kDpiLevels);
    router.Add(kit::DUI_MSGTYPE_ITEMSELECT, Name("result_DPI_count_setting_"),
               [this](TNotifyUI&, int) { OnCountChosen(); });
}

// A step outside the list leaves the label's text unchanged. With 8 entries, steps 0 to 7 show a
// figure and step 8 shows nothing new.
void DpiPanel::ShowFigure(int level, int step) {
    kit::CLabelUI* figure = rows_[static_cast<std::size_t>(level - 1)].figure;
    const std::vector<std::string>& values = context_.state.dpiValues;
    if (figure && step >= 0 && step < static_cast<int>(values.size()))
        figure->SetText(values[static_cast<std::size_t>(step)]);
}

// Levels the model does not have are skipped, so their controls keep whatever enabled state they
// had.
void DpiPanel::EnableLevels(int count) {
    for (int n = 1; n <= kDpiLevels; ++n) {
        if (!context_.model.Level(n)) continue;
        const Row& row = rows_[static_cast<std::size_t>(n - 1)];
        const bool active = n <= count;
        // Levels above the count keep their values; they are only out of use.
        if (row.check) row.check->SetEnabled(active);
        if (row.slider) row.slider->SetEnabled(active);
        if (row.swatch) row.swatch->SetEnabled(active);
    }
}

// An out-of-range current level selects nothing.
void DpiPanel::SelectCurrent() {
    const int current = context_.model.currentDpiLevel;
    if (current < 1 || current > kDpiLevels) return;
    if (kit::COptionUI* check = rows_[static_cast<std::size_t>(current - 1)].check)
        check->Selected(true, false);
}

// Enabling runs first so the levels above the count are already greyed when their values are
// filled in.
void DpiPanel::Refresh() {
    const MouseModel& model = context_.model;
    EnableLevels(model.dpiCount);
    for (int n = 1; n <= kDpiLevels; ++n) {
        const DpiLevel* level = model.Level(n);
        if (!level) continue;
        const Row& row = rows_[static_cast<std::size_t>(n - 1)];
        if (n == model.currentDpiLevel && row.check) row.check->Selected(true, false);
        if (row.slider) row.slider->SetValue(level->value);
        ShowFigure(n, level->value);
        if (row.swatch) row.swatch->SetBkColor(LevelColour(*level));
    }
    // The count combo is index-based: dpiCount 4 selects item 3, and a count beyond the combo's
    // items leaves the selection as it was.
    if (count_) {
        count_->SetVisible(true);
        if (model.dpiCount >= 1 && model.dpiCount <= count_->GetCount())
            count_->SelectItem(model.dpiCount - 1, false, false);
    }
}

void DpiPanel::OnValueChanged(int n) {
    DpiLevel* level = context_.model.Level(n);
    kit::CSliderUI* slider = rows_[static_cast<std::size_t>(n - 1)].slider;
    if (!level || !slider) return;
    level->value = slider->GetValue();
    ShowFigure(n, level->value);
    // Only kDpiValue is marked, so the write takes the level's colour, the current level and the
    // count from the mouse's own values.
    context_.state.dpiLevelBeingWritten = n;
    context_.state.editedFields = edited::kDpiValue;
    context_.requestWrite(WRITE_DPI);
}

void DpiPanel::OnSelected(int n) {
    kit::COptionUI* check = rows_[static_cast<std::size_t>(n - 1)].check;
    // Only the option that became current speaks for the change.
    if (check && !check->IsSelected()) return;
    context_.model.currentDpiLevel = n;
    // With -1, DpiWriteSends covers only the current level and the count, so no level's value or
    // colour is sent.
    context_.state.dpiLevelBeingWritten = -1;
    context_.state.editedFields = edited::kDpiCurrent;
    context_.requestWrite(WRITE_DPI);
}

void DpiPanel::OnCountChosen() {
    if (!count_ || count_->GetCurSel() < 0) return;
    // Selection index 3 gives count 4, which makes level 4 current and disables levels 5 to 7.
    const int count = count_->GetCurSel() + 1;
    context_.model.dpiCount = count;
    // The highest level in use becomes current, so the mouse switches to it.
    context_.model.currentDpiLevel = count;
    EnableLevels(count);
    SelectCurrent();
    context_.state.dpiLevelBeingWritten = -1;
    context_.state.editedFields = edited::kDpiCount | edited::kDpiCurrent;
    context_.requestWrite(WRITE_DPI);
}

void DpiPanel::OnColourClicked(int n) {
    DpiLevel* level = context_.model.Level(n);
    // Without a colour chooser, or when the dialog is cancelled, the model and the swatch stay as
    // they were.
    if (!level || !context_.chooseColour) return;
    kit::ARGB colour = LevelColour(*level);
    if (!context_.chooseColour(colour)) return;
    kit::CButtonUI* swatch = rows_[static_cast<std::size_t>(n - 1)].swatch;
    // The model takes the new colour only when the row has a swatch to show it.
    if (!swatch) return;
    // The picker's alpha is dropped; LevelColour rebuilds it as 0xFF.
    level->red = static_cast<int>((colour >> 16) & 0xFF);
    level->green = static_cast<int>((colour >> 8) & 0xFF);
    level->blue = static_cast<int>(colour & 0xFF);
    swatch->SetBkColor(colour);
    context_.state.dpiLevelBeingWritten = n;
    context_.state.editedFields = edited::kDpiColour;
    context_.requestWrite(WRITE_DPI);
}

}  // namespace mouse
