/*
 * Runs a modal popup that edits one macro value in one of seven modes. A ShowFor call loads
 * first_, second_ or choice_, and Run then creates and shows the window. InitWindow uses the
 * mode's row in kModes to show only that mode's controls and fill them from those members. Accept
 * copies the controls back into the members and closes with OK, and the ShowFor call then hands
 * them to the caller. In key mode a keyboard hook feeds released keys into the fields, and in the
 * name modes each text change recounts the name against its limit.
 */
#include "key_macro/marco_edit_quoll.h"

#include <array>
#include <string>

#include "key_macro/macro_entry.h"
#include "shell/localisation.h"

using namespace key_macro;

namespace {

// Control names in the layout; Find and Field look controls up by these, and Notify compares
// senders with them.
constexpr std::string_view kMainField = "result_value_Quoll";
constexpr std::string_view kSecondField = "result_value2_Quoll";
constexpr std::string_view kMouseList = "result_mouse_combo_Quoll";
constexpr std::string_view kQuestion = "waring_messgae_Quoll";
constexpr std::string_view kXCaption = "x_value_message_Quoll";
constexpr std::string_view kYCaption = "y_value_message_Quoll";
constexpr std::string_view kTitle = "marco_edit_title_Quoll";
constexpr std::string_view kNameLimit = "name_limit_Quoll";
constexpr std::string_view kOk = "btn_ok_Quoll";
// Localisation key of the text shown before the count when a name is over the limit.
constexpr std::string_view kTooLongKey = "*610";
// The count's colour while the name fits; the next colour is used once it is too long.
constexpr kit::ARGB kLimitColour = 0xFF9AA0AE;
constexpr kit::ARGB kTooLongColour = 0xFFFF6B5E;

// The controls each mode shows (the others are hidden) and its title.
struct ModeRow {
    int mode;
    std::string_view title;
    // Slots a mode does not use are empty views, so they never equal any name in kModeControls.
    std::array<std::string_view, 4> shows;
};
// clang-format off
constexpr std::array<ModeRow, 7> kModes{{
    {kStepEditorName, "*800", {kMainField}},
    {kStepEditorRename, "*318", {kMainField}},
    {kStepEditorConfirm, "*320", {kQuestion}},
    {kStepEditorKey, "*802", {kMainField}},
    {kStepEditorMovement, "*196", {kMainField, kSecondField, kXCaption, kYCaption}},
    {kStepEditorDelay, "*803", {kMainField}},
    {kStepEditorMouseButton, "*804", {kMouseList}},
}};
// clang-format on
constexpr std::array<std::string_view, 6> kModeControls{kMainField, kSecondField, kMouseList,
                                                        kQuestion,  kXCaption,    kYCaption};

// Linear search of kModes; a mode number without a row gives nullptr, and InitWindow then hides
// all six mode controls and leaves the title alone.
const ModeRow* RowOf(int mode) {
    for (const ModeRow& row : kModes)
        if (row.mode == mode) return &row;
    return nullptr;
}

// Only these modes get the signed-digit filter, and only these have a range in KeptInRange.
bool IsNumberMode(int mode) {
    return mode == kStepEditorMovement || mode == kStepEditorDelay;
}
// Length is counted on FromUtf8's result rather than in UTF-8 bytes, so a letter that takes two
// bytes in UTF-8 may count once.
int NameLength(std::string_view text) {
    return static_cast<int>(FromUtf8(text).size());
}
bool IsNameMode(int mode) {
    return mode == kStepEditorName || mode == kStepEditorRename;
}

// Set by each constructor and cleared by the destructor only while it still points at the dialog
// being destroyed.
MarcoEdit_Quoll* g_current = nullptr;

}  // namespace

MarcoEdit_Quoll::MarcoEdit_Quoll(kit::WindowHandle owner, int mode) : owner_(owner), mode_(mode) {
    g_current = this;
}

// The hook's callback captures this, so it is reset here as well as in OnFinalMessage.
MarcoEdit_Quoll::~MarcoEdit_Quoll() {
    hook_.Reset();
    if (g_current == this) g_current = nullptr;
}

MarcoEdit_Quoll* MarcoEdit_Quoll::Current() {
    return g_current;
}

// Blocks until the dialog closes; true only for IDOK, which in this file only Accept closes with.
// A failed Create answers false, as Cancel does.
bool MarcoEdit_Quoll::Run() {
    if (Create(owner_, "MarcoEdit_Quoll", kit::WS_POPUP, kit::WS_EX_TOOLWINDOW) ==
        kit::WindowHandle::None)
        return false;
    CenterWindow();
    return ShowModal() == kit::IDOK;
}

// first_ is loaded before Run because InitWindow puts it into the main field; on cancel the
// caller's text is left as it was.
bool MarcoEdit_Quoll::ShowForText(std::string& text) {
    first_ = text;
    if (!Run()) return false;
    text = first_;
    return true;
}

// -1 leaves the mouse list's own selection untouched in InitWindow.
bool MarcoEdit_Quoll::ShowForChoice(int& index) {
    choice_ = index;
    if (!Run()) return false;
    index = choice_;
    return true;
}

// Only after OK is `value` touched. In movement mode it is the main field's leading number, so
// "-12abc" gives -12.
bool MarcoEdit_Quoll::ShowForStep(std::string& first, std::string& second, int& value) {
    first_ = first;
    second_ = second;
    if (!Run()) return false;
    first = first_;
    second = second_;
    if (mode_ == kStepEditorKey) value = capturedKey_;
    if (mode_ == kStepEditorMovement) value = LeadingDecimal(first_);
    return true;
}

// Null when no control has that name or the control answers no "Edit" interface.
kit::CEditUI* MarcoEdit_Quoll::Field(std::string_view name) const {
    kit::CControlUI* control = Find(name);
    return control ? static_cast<kit::CEditUI*>(control->GetInterface("Edit")) : nullptr;
}

// ---- Opening ---------------------------------------------------------------

void MarcoEdit_Quoll::InitWindow() {
    // A control is shown only if the mode's row lists it. For example, movement shows both fields
    // and both captions, while delay shows the main field alone.
    const ModeRow* row = RowOf(mode_);
    for (std::string_view name : kModeControls) {
        bool shown = false;
        if (row)
            for (std::string_view listed : row->shows) shown = shown || listed == name;
        if (kit::CControlUI* control = Find(name)) control->SetVisible(shown);
    }
    if (row)
        if (kit::CControlUI* title = Find(kTitle)) title->SetText(row->title);

    kit::CEditUI* main = Field(kMainField);
    kit::CEditUI* second = Field(kSecondField);
    // The count label is visible only in the name and rename modes.
    if (kit::CControlUI* limit = Find(kNameLimit)) limit->SetVisible(IsNameMode(mode_));
    if (main) {
        // The key field only shows what the keyboard gave.
        main->SetReadOnly(mode_ == kStepEditorKey);
        main->SetText(first_);
    }
    // Runs after the main field gets first_, since it counts that text; a starting name already
    // over the limit leaves OK disabled from the start.
    ShowNameLimit();
    if (second) second->SetText(second_);
    // The filter goes on both fields in number modes, even though only movement shows the second.
    for (kit::CEditUI* field : {main, second})
        if (field && IsNumberMode(mode_)) field->SetTextFilter(&kit::CEditUI::SignedDigits);
    if (auto* list = dynamic_cast<kit::CComboUI*>(Find(kMouseList)); list && choice_ >= 0)
        list->SelectItem(choice_, false, false);

    // The hook is installed only in key mode, where OnKey fills the fields from released keys
    // instead of typing.
    if (mode_ == kStepEditorKey)
        hook_ = kit::CInputHook::InstallKeyboard(
            [this](const kit::KeyboardHookEvent& event) { OnKey(event); });
    FocusMainField();
}

void MarcoEdit_Quoll::FocusMainField() {
    // The movement mode has two fields to move between; the other modes keep
    // the keyboard on the one field that matters.
    if (mode_ == kStepEditorMovement) return;
    kit::CEditUI* main = Field(kMainField);
    // The main field is hidden in confirm and mouse-button modes, so focus is not forced there;
    // focusing it again when it already has focus is skipped.
    if (main && main->IsVisible() && m_pm.GetFocus() != main) main->SetFocus();
}

// ---- Input -----------------------------------------------------------------

void MarcoEdit_Quoll::OnKey(const kit::KeyboardHookEvent& event) {
    // Presses are ignored, so the fields show the last key let go.
    if (!IsKeyRelease(event.message)) return;
    // Releasing either Shift gives "Shift", the modifier marker and 0x02; any other key gives its
    // catalogue name, an empty second text and its key code.
    const KeyCapture capture = CaptureReleasedKey(event.vkCode);
    capturedKey_ = capture.value;
    if (kit::CEditUI* main = Field(kMainField)) main->SetText(capture.name);
    if (kit::CEditUI* second = Field(kSecondField)) second->SetText(capture.second);
}

// Always false outside the name modes, so only names can block Accept or disable OK.
bool MarcoEdit_Quoll::NameTooLong() const {
    kit::CEditUI* main = Field(kMainField);
    // With the limit at 7, a seven-character name is accepted and an eight-character one is not.
    return IsNameMode(mode_) && main && NameLength(main->GetText()) > kStepEditorNameChars;
}

void MarcoEdit_Quoll::ShowNameLimit() {
    // A name is never cut while typed: the count shows how much is left, and
    // a name over the limit says so and cannot be taken.
    auto* limit = dynamic_cast<kit::CLabelUI*>(Find(kNameLimit));
    kit::CEditUI* main = Field(kMainField);
    if (!limit || !main || !IsNameMode(mode_)) return;
    // "abc" shows "3/7" in the normal colour with OK enabled, while a nine-character name shows
    // the looked-up text, two spaces and "9/7" in the warning colour, with OK disabled.
    const bool tooLong = NameTooLong();
    std::string count =
        std::to_string(NameLength(main->GetText())) + "/" + std::to_string(kStepEditorNameChars);
    limit->SetText(tooLong ? shell::Localisation::LookUp(kTooLongKey) + "  " + count : count);
    limit->SetTextColor(tooLong ? kTooLongColour : kLimitColour);
    if (kit::CControlUI* ok = Find(kOk)) ok->SetEnabled(!tooLong);
}

// Replaces out-of-range text with the nearest bound, so in delay mode "70000" becomes "65534";
// text modes have no range and are left alone.
void MarcoEdit_Quoll::KeepInRange(kit::CEditUI* field) {
    if (!field) return;
    if (const auto kept = KeptInRange(mode_, field->GetText())) field->SetText(*kept);
}

// Checked again here because Return in the main field reaches Accept without going through the OK
// button's enabled state.
void MarcoEdit_Quoll::Accept() {
    if (NameTooLong()) return;
    // Fields are read whether shown or not; each ShowFor call uses only the members its mode
    // fills.
    if (kit::CEditUI* main = Field(kMainField)) first_ = main->GetText();
    if (kit::CEditUI* second = Field(kSecondField)) second_ = second->GetText();
    // GetCurSel may give -1 when nothing is picked, and ShowForChoice passes that on.
    if (auto* list = dynamic_cast<kit::CComboUI*>(Find(kMouseList))) choice_ = list->GetCurSel();
    Close(kit::IDOK);
}

bool MarcoEdit_Quoll::ResponseDefaultKeyEvent(kit::WPARAM wParam) {
    // In key mode Escape is a key the user may want to capture.
    if (mode_ == kStepEditorKey) return false;
    return WindowImplBase::ResponseDefaultKeyEvent(wParam);
}

// Clicks on OK accept and clicks on cancel or close cancel. A text change in either field is
// clamped and then recounted. Every message that does not return early goes on to the base class.
void MarcoEdit_Quoll::Notify(kit::TNotifyUI& msg) {
    if (msg.IsType(kit::DUI_MSGTYPE_CLICK)) {
        if (msg.IsSender("btn_ok_Quoll")) return Accept();
        if (msg.IsSender("btn_cancel_Quoll") || msg.IsSender("btn_colse_Quoll"))
            return Close(kit::IDCANCEL);
    }
    if (msg.IsType(kit::DUI_MSGTYPE_TEXTCHANGED) &&
        (msg.IsSender(kMainField) || msg.IsSender(kSecondField))) {
        KeepInRange(dynamic_cast<kit::CEditUI*>(msg.pSender));
        return ShowNameLimit();
    }
    // Skipped in key mode so that Return can be captured by the hook rather than closing the
    // dialog.
    if (msg.IsType(kit::DUI_MSGTYPE_RETURN) && msg.IsSender(kMainField) && mode_ != kStepEditorKey)
        return Accept();
    // Focus landing on any other control, buttons included, is sent back to the main field except
    // in movement mode; the message still reaches the base class.
    if (msg.IsType(kit::DUI_MSGTYPE_SETFOCUS) && !msg.IsSender(kMainField)) FocusMainField();
    WindowImplBase::Notify(msg);
}
