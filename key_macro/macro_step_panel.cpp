/*
 * Drives the macro page's step list: it loads a macro's steps, shows them as caption rows, records
 * new ones and applies inserts, edits and deletes. Recording runs through MacroRecorder, whose
 * clock reads the shared RecordingClock, and MacroRecordingHooks feeds it. FollowRecording copies
 * the recorder's rows into steps_ as they grow, and StopRecording takes the balanced rows and
 * saves them. Each change to steps_ made while not recording is followed by ShowSteps and Save,
 * and Save reloads from the page when saving fails. The page's callbacks and every bound control
 * may be empty and are checked before use.
 */
#include "key_macro/macro_step_panel.h"

#include <algorithm>

#include "key_macro/step_editor_rules.h"
#include "shell/localisation.h"

namespace key_macro {

namespace {

// Control names without the family's suffix.
constexpr std::string_view kStepList = "Marco_Content_list";
constexpr std::string_view kRecordButton = "recordButton";
constexpr std::string_view kInsertList = "macro_insert_combo";
constexpr std::string_view kDelayEdit = "delay_edit";
constexpr std::string_view kLoopEdit = "circle_edit";

// The record button's faces: the mark sits in the part that does not stretch.
constexpr std::string_view kIdleFace = "file='Image/recbtn_nr.png' corner='40,10,10,10'";
constexpr std::string_view kRecordingFace = "file='Image/recbtn_dn.png' corner='40,10,10,10'";
constexpr std::string_view kIdleCaption = "*042";
constexpr std::string_view kRecordingCaption = "*043";

// What the note under the record button says a recording hears.
constexpr std::string_view kOwnWindowsNote = "*820";
constexpr std::string_view kDesktopNote = "*831";
constexpr std::string_view kWaylandNote = "*832";

// Sent to the record button to stop a recording after the stop chord.
constexpr std::string_view kStopRequested = "macro_record_stop";

// The loop count and delay fields keep these while the user types.
constexpr int kMinLoopCount = 1;

// Room an insert needs before the editor opens: the largest single row.
constexpr int kInsertRoom = 3;

// The step's localised caption, turned into the row markup the list draws.
std::string Caption(const MacroStep& step) {
    return StepRowMarkup(StepCaption(step, [](std::string_view key) {
        return shell::Localisation::LookUp(std::string(key));
    }));
}

// A missing field reads as 0.
int Number(const kit::CEditUI* edit) { return edit ? LeadingDecimal(edit->GetText()) : 0; }

// What the step editor opens with for a row that is edited.
StepEditorAnswer AnswerOf(const MacroStep& step, StepEditKind kind) {
    StepEditorAnswer answer;
    switch (kind) {
        case StepEditKind::Delay:
            answer.text = std::to_string(step.value);
            break;
        case StepEditKind::Key:
            // The caption is built with a lookup that finds nothing for any key.
            answer.text = StepCaption(step, [](std::string_view) { return std::string(); }).text;
            answer.value = step.value;
            break;
        case StepEditKind::Movement:
            // The high byte and the low byte are signed 8-bit moves: the value 0x05FB gives "5"
            // and "-5".
            answer.text = std::to_string(static_cast<std::int8_t>((step.value >> 8) & 0xFF));
            answer.text2 = std::to_string(static_cast<std::int8_t>(step.value & 0xFF));
            answer.value = LeadingDecimal(answer.text);
            break;
        case StepEditKind::MouseButton: {
            const int button = step.type & 0x1F;
            // Left, right and middle map to choices 0, 1 and 2; any other button opens with no
            // choice (-1).
            answer.choice = button == kMouseLeft ? 0 : button == kMouseRight ? 1 : button == kMouseMiddle ? 2 : -1;
            break;
        }
        case StepEditKind::None:
            break;
    }
    return answer;
}

int ModeOf(StepEditKind kind) {
    switch (kind) {
        case StepEditKind::Delay:
            return kStepEditorDelay;
        case StepEditKind::Key:
            return kStepEditorKey;
        case StepEditKind::Movement:
            return kStepEditorMovement;
        case StepEditKind::MouseButton:
            return kStepEditorMouseButton;
        case StepEditKind::None:
            break;
    }
    // -1 for rows the editor cannot change.
    return -1;
}

}  // namespace

MacroStepPanel::MacroStepPanel(Page page, Clock clock, std::string_view suffix,
                               MacroRecordingHooks::SourceStarter startSource)
    : page_(std::move(page)),
      suffix_(suffix),
      clock_(std::move(clock)),
      recorder_(clock_.Reader()),
      hooks_(recorder_, clock_,
             MacroRecordingHooks::Listener{[this] { FollowRecording(); }, [this] { RequestStop(); }},
             std::move(startSource)),
      keyWatch_(kit::CInputHook::InstallKeyboard([this](const kit::KeyboardHookEvent&) { FollowRecording(); })),
      mouseWatch_(kit::CInputHook::InstallMouse([this](const kit::MouseHookEvent&) { FollowRecording(); })) {}

std::string MacroStepPanel::Name(std::string_view stem) const {
    // Example: the stem "delay_edit" with the suffix "2" gives "delay_edit_2".
    return std::string(stem) + "_" + suffix_;
}

void MacroStepPanel::Bind(shell::ControlLookup& lookup) {
    // Each control that is not found stays null, and every later use checks for that.
    list_ = lookup.Find<MarcoListUI>(Name(kStepList), "MarcoList");
    record_ = lookup.Find<kit::CButtonUI>(Name(kRecordButton), "Button");
    delayRecorded_ = lookup.Find<kit::COptionUI>(Name("delay_record"), "Option");
    delayFixed_ = lookup.Find<kit::COptionUI>(Name("delay_setting"), "Option");
    delayNone_ = lookup.Find<kit::COptionUI>(Name("delay_no"), "Option");
    delayEdit_ = lookup.Find<kit::CEditUI>(Name(kDelayEdit), "Edit");
    loopCount_ = lookup.Find<kit::COptionUI>(Name("circle_setting"), "Option");
    loopHeld_ = lookup.Find<kit::COptionUI>(Name("circle_all"), "Option");
    loopEdit_ = lookup.Find<kit::CEditUI>(Name(kLoopEdit), "Edit");
    insertList_ = lookup.Find<kit::CComboUI>(Name(kInsertList), "Combo");
    editLayout_ = lookup.Find<kit::CControlUI>(Name("macro_edit_layout"), "Control");
    addButton_ = lookup.Find<kit::CControlUI>(Name("AddMarcoButton"), "Control");
    deleteButton_ = lookup.Find<kit::CControlUI>(Name("DeleteMarcoButton"), "Control");
    tree_ = lookup.Find<kit::CControlUI>(Name("Marco_Info_list"), "Control");
    recordingNote_ = lookup.Find<kit::CControlUI>(Name("macro_record_note"), "Control");

    // The panel starts idle: the note is hidden, the fixed delay field is off until its option is
    // chosen, delays are recorded and the loop is the default.
    if (recordingNote_) recordingNote_->SetVisible(false);
    if (delayEdit_) delayEdit_->SetEnabled(false);
    if (record_) {
        record_->SetNormalImage(kIdleFace);
        record_->SetText(kIdleCaption);
    }
    SetDelayMode(kDelayRecorded);
    ShowLoop(MacroLoop{});
}

void MacroStepPanel::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    router.Add(kit::DUI_MSGTYPE_CLICK, Name(kRecordButton), [this](TNotifyUI&, int) { OnRecordClicked(); });
    // Sent by RequestStop; the check skips it when a click has already ended the recording.
    router.Add(kStopRequested, Name(kRecordButton), [this](TNotifyUI&, int) {
        if (recorder_.IsRecording()) StopRecording();
    });
    // The pointer on the record button: its clicks are not part of the macro.
    router.Add(kit::DUI_MSGTYPE_MOUSEENTER, Name(kRecordButton), [this](TNotifyUI&, int) { recorder_.SetIgnoreMouse(true); });
    router.Add(kit::DUI_MSGTYPE_MOUSELEAVE, Name(kRecordButton), [this](TNotifyUI&, int) { recorder_.SetIgnoreMouse(false); });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name("delay_record"), [this](TNotifyUI&, int) { SetDelayMode(kDelayRecorded); });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name("delay_setting"), [this](TNotifyUI&, int) { SetDelayMode(kDelayFixed); });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name("delay_no"), [this](TNotifyUI&, int) { SetDelayMode(kDelayNone); });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name("circle_setting"), [this](TNotifyUI&, int) { SetLoopMode(0); });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Name("circle_all"), [this](TNotifyUI&, int) { SetLoopMode(1); });
    router.Add(kit::DUI_MSGTYPE_TEXTCHANGED, Name(kDelayEdit), [this](TNotifyUI&, int) { OnDelayTyped(); });
    router.Add(kit::DUI_MSGTYPE_TEXTCHANGED, Name(kLoopEdit), [this](TNotifyUI&, int) { OnLoopTyped(); });
    router.Add({kit::DUI_MSGTYPE_ITEMSELECT, "inset_content_data"}, Name(kInsertList), [this](TNotifyUI&, int) {
        if (insertList_ && insertList_->GetCurSel() >= 0) Insert(insertList_->GetCurSel());
    });
    router.Add("menu_Content_Edit", Name(kStepList), [this](TNotifyUI&, int) { EditSelected(); });
    router.Add("menu_Content_Delete", Name(kStepList), [this](TNotifyUI&, int) { DeleteSelected(); });
    // Any control can send this; only rows whose parent is the step list open the editor.
    router.Add(kit::DUI_MSGTYPE_ITEMACTIVATE, "", [this](TNotifyUI& msg, int) {
        if (msg.pSender && msg.pSender->GetParent() == list_) EditSelected();
    });
}

// ---- Showing ------------------------------------------------------------

void MacroStepPanel::ShowSteps() {
    if (!list_) return;
    std::vector<std::string> captions;
    captions.reserve(steps_.size());
    for (const MacroStep& step : steps_) captions.push_back(Caption(step));
    list_->ShowRows(captions);
}

void MacroStepPanel::ShowLoop(MacroLoop loop) {
    // Any mode other than 1 is treated as a loop count.
    loopMode_ = loop.mode == 1 ? 1 : 0;
    if (loopCount_) loopCount_->Selected(loopMode_ == 0, false);
    if (loopHeld_) loopHeld_->Selected(loopMode_ == 1, false);
    if (loopEdit_) {
        // In held mode the field keeps its previous text and is only disabled.
        if (loopMode_ == 0) loopEdit_->SetText(std::to_string(std::clamp(loop.count, kMinLoopCount, kMaxLoopCount)));
        loopEdit_->SetEnabled(loopMode_ == 0);
    }
}

MacroLoop MacroStepPanel::Loop() const {
    MacroLoop loop;
    loop.mode = loopMode_;
    // The field's count is clamped even in held mode; an empty or missing field gives
    // kMinLoopCount.
    loop.count = std::clamp(Number(loopEdit_), kMinLoopCount, kMaxLoopCount);
    return loop;
}

void MacroStepPanel::LoadSteps() {
    const MacroEntry* macro = page_.current ? page_.current() : nullptr;
    if (!macro) {
        steps_.clear();
        ShowSteps();
        return;
    }
    const MacroSteps decoded = DecodeMacroSteps(macro->events);
    steps_ = decoded.steps;
    // A macro without a loop header plays once; the loop of the macro shown
    // before must not slip into it with the next save.
    ShowLoop(decoded.hasLoop ? decoded.loop : MacroLoop{});
    // The selection is cleared before ShowSteps, which would otherwise keep the old row selected
    // in the new macro.
    if (list_) list_->SelectItem(-1, false, false);
    ShowSteps();
}

MacroResult MacroStepPanel::SaveSteps() {
    // Without a save callback nothing is written and the result is NotFound.
    if (!page_.save) return MacroResult::NotFound;
    return page_.save(EncodeMacroSteps(steps_, Loop()));
}

void MacroStepPanel::Save() {
    const MacroResult result = SaveSteps();
    if (result == MacroResult::Ok) return;
    if (page_.report) page_.report(result);
    // The list shows what the file holds, not an edit that was not kept.
    LoadSteps();
}

// ---- Recording ----------------------------------------------------------

void MacroStepPanel::OnRecordClicked() {
    if (recorder_.IsRecording())
        StopRecording();
    else
        StartRecording();
}

void MacroStepPanel::StartRecording() {
    // A recording always has a macro to go to.
    if (!page_.current || !page_.current()) return;
    if (record_) {
        record_->SetNormalImage(kRecordingFace);
        record_->SetHotImage(kRecordingFace);
        record_->SetPushedImage(kRecordingFace);
        record_->SetText(kRecordingCaption);
    }
    steps_.clear();
    ShowSteps();
    SetManagementEnabled(false);
    // The fixed delay and the loop header are handed over before Start, and Begin follows Start as
    // the hooks require.
    recorder_.SetFixedDelay(Number(delayEdit_));
    recorder_.SetLoop(Loop());
    recorder_.Start();
    // The note tells which input the recording will hear, using the reach that Begin returns.
    ShowReach(hooks_.Begin());
    if (list_) list_->SetFocus();
}

void MacroStepPanel::ShowReach(platform::RecordingReach reach) {
    if (!recordingNote_) return;
    switch (reach) {
        case platform::RecordingReach::Desktop:
            recordingNote_->SetText(kDesktopNote);
            break;
        case platform::RecordingReach::OwnWindowsWayland:
            recordingNote_->SetText(kWaylandNote);
            break;
        case platform::RecordingReach::OwnWindows:
            recordingNote_->SetText(kOwnWindowsNote);
            break;
    }
    recordingNote_->SetVisible(true);
}

void MacroStepPanel::RequestStop() {
    if (record_ && record_->GetManager())
        record_->GetManager()->SendNotify(record_, kStopRequested, 0, 0, true);
}

void MacroStepPanel::FollowRecording() {
    // Rows are copied only when their count has changed.
    if (!recorder_.IsRecording() || recorder_.Steps().size() == steps_.size()) return;
    steps_ = recorder_.Steps();
    ShowSteps();
}

void MacroStepPanel::StopRecording() {
    // The source is stopped first, so no event reaches the recorder while it balances its rows.
    hooks_.End();
    const MacroRecorder::Result result = recorder_.Stop();
    if (record_) {
        record_->SetNormalImage(kIdleFace);
        // The hot and pushed faces are cleared; only the idle face's normal image stays.
        record_->SetHotImage("");
        record_->SetPushedImage("");
        record_->SetText(kIdleCaption);
    }
    if (recordingNote_) recordingNote_->SetVisible(false);
    steps_ = result.steps;
    ShowSteps();
    // Save reloads from the page itself when saving fails.
    if (page_.current && page_.current()) Save();
    // When unreleased presses were removed, the list is reloaded from the saved macro.
    if (result.unbalanced) LoadSteps();
    SetManagementEnabled(true);
}

void MacroStepPanel::SetManagementEnabled(bool enabled) {
    // These controls are disabled while recording and enabled again when it stops.
    for (kit::CControlUI* control : {editLayout_, addButton_, deleteButton_, tree_})
        if (control) control->SetEnabled(enabled);
}

// ---- Delay and loop -------------------------------------------------------

void MacroStepPanel::SetDelayMode(int mode) {
    recorder_.SetDelayMode(mode);
    if (delayEdit_) delayEdit_->SetEnabled(mode == kDelayFixed);
    if (delayRecorded_) delayRecorded_->Selected(mode == kDelayRecorded, false);
    if (delayFixed_) delayFixed_->Selected(mode == kDelayFixed, false);
    if (delayNone_) delayNone_->Selected(mode == kDelayNone, false);
}

void MacroStepPanel::OnDelayTyped() {
    if (!delayEdit_) return;
    // A text outside 0..kMaxDelayMs is replaced by what KeptWithin returns; with no replacement
    // the text stays as it is.
    if (const auto kept = KeptWithin(delayEdit_->GetText(), 0, kMaxDelayMs)) delayEdit_->SetText(*kept);
    // The recorder always holds the field's current number, even while it records.
    recorder_.SetFixedDelay(Number(delayEdit_));
}

void MacroStepPanel::SetLoopMode(int mode) {
    loopMode_ = mode;
    if (loopEdit_) loopEdit_->SetEnabled(mode == 0);
    // The macro plays as the page shows it: a new loop setting is kept at once.
    if (!recorder_.IsRecording() && page_.current && page_.current()) Save();
}

void MacroStepPanel::OnLoopTyped() {
    if (!loopEdit_) return;
    // An emptied field is being retyped; it reads as 1 until then.
    if (!loopEdit_->GetText().empty())
        if (const auto kept = KeptWithin(loopEdit_->GetText(), kMinLoopCount, kMaxLoopCount))
            loopEdit_->SetText(*kept);
    // The loop count is part of the saved macro, so each keystroke saves it when not recording.
    if (!recorder_.IsRecording() && page_.current && page_.current()) Save();
}

// ---- Step commands --------------------------------------------------------

int MacroStepPanel::SelectedRow() const {
    const int row = list_ ? list_->GetCurSel() : -1;
    // A list selection past the end of steps_ counts as no selection.
    return row >= 0 && row < static_cast<int>(steps_.size()) ? row : -1;
}

void MacroStepPanel::Insert(int index) {
    // The choice is a command, not a state the list keeps.
    if (insertList_) insertList_->SelectItem(-1, false, false);
    // An early room check, made before any editor opens; the exact need is checked below.
    if (recorder_.IsRecording() || !page_.current || !page_.current() || !HasRoom(kInsertRoom)) return;
    StepEditorAnswer answer;
    // Only key press, key release, delay and movement inserts ask for values; every other kind
    // inserts with an empty answer.
    const int mode = index == kInsertKeyPress || index == kInsertKeyRelease ? kStepEditorKey
                     : index == kInsertDelay                               ? kStepEditorDelay
                     : index == kInsertMovement                            ? kStepEditorMovement
                                                                           : -1;
    // A cancelled or unavailable editor inserts nothing.
    if (mode >= 0 && !(page_.ask && page_.ask(mode, answer))) return;
    const std::vector<MacroStep> added = InsertedSteps(index, answer);
    // A click adds three rows: all of them must fit.
    if (added.empty() || !HasRoom(MacroSizeCount(added) - MacroSizeCount({}))) return;
    const int selected = SelectedRow();
    // Rows go after the selected one, or at the end when none is selected: with row 2 selected
    // they start at index 3.
    const auto at = selected >= 0 ? steps_.begin() + selected + 1 : steps_.end();
    steps_.insert(at, added.begin(), added.end());
    ShowSteps();
    Save();
}

void MacroStepPanel::EditSelected() {
    const int row = SelectedRow();
    if (recorder_.IsRecording() || row < 0 || !page_.current || !page_.current()) return;
    MacroStep& step = steps_[static_cast<std::size_t>(row)];
    const StepEditKind kind = EditKindOf(step);
    if (kind == StepEditKind::None) return;
    StepEditorAnswer answer = AnswerOf(step, kind);
    if (!page_.ask || !page_.ask(ModeOf(kind), answer)) return;
    const MacroStep edited = EditedStep(step, answer);
    // An unchanged step is neither redrawn nor saved.
    if (edited == step) return;
    step = edited;
    ShowSteps();
    Save();
}

void MacroStepPanel::DeleteSelected() {
    const int row = SelectedRow();
    if (recorder_.IsRecording() || row < 0 || !page_.current || !page_.current()) return;
    StepEditorAnswer answer;
    // Nothing is deleted unless the confirmation is given.
    if (!page_.ask || !page_.ask(kStepEditorConfirm, answer)) return;
    steps_.erase(steps_.begin() + row);
    // The selection is cleared so that ShowRows does not move it onto the row that took the
    // deleted one's place.
    if (list_) list_->SelectItem(-1, false, false);
    ShowSteps();
    Save();
}

}  // namespace key_macro
