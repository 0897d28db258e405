/*
 * A fire-macro page that builds its controls from a layout written with Quoll names, renamed to
 * its own suffix, and edits one preset's records at a time in a FireMacroStore. DoInit loads the
 * layout once, binds the controls, registers routes and adapts the page to the store's preset
 * count, keep-left flag, adjustments and sending note; Notify hands every message to the router.
 * ShowPreset fills the segment rows from the preset's records and notes in positions_ where each
 * field sits. Save reads the rows back into fresh copies of those records at the same positions
 * and gives them to store_->Accept.
 */
#include "mouse/fire_macro_editor.h"

#include <cstdio>

namespace mouse {

namespace {

constexpr std::string_view kLayoutFile = "XML\\FireKeyEdit_Quoll.xml";
constexpr std::string_view kLayoutSuffix = "_Quoll";
// The array index is the preset number that ShowPreset receives; Named turns each name into the
// page's own suffix.
constexpr std::array<std::string_view, FireMacroEditor::kMaxPresets> kPresetButtons{
    "gun_AKM_Quoll",     "gun_M16_Quoll",        "gun_M4_Quoll",         "gun_UMP9_Quoll",
    "gun_SCAR-L_Quoll",  "gun_556mm_Fire_Quoll", "gun_762mm_Fire_Quoll", "gun_preset8_Quoll",
    "gun_preset9_Quoll", "gun_preset10_Quoll",
};
// The preset column holds seven buttons of the layout's height; more presets
// get lower buttons with their pictures scaled to match.
constexpr int kTallPresets = 7;
// Used only when there are more than kTallPresets presets; the picture's dest rectangle in
// FitPresetButtons is sized to this height.
constexpr int kLowButtonHeight = 40;
// Background of the preset currently shown; every other preset button gets kPresetPlain.
constexpr kit::ARGB kPresetMarked = 0xFF2A3A5Cu;
constexpr kit::ARGB kPresetPlain = 0xFF1B1E25u;

// The same packing as LevelColour: c0 is red, c1 green and c2 blue, each masked to a byte.
kit::ARGB SegmentColour(const FireMacro& fire) {
    return 0xFF000000u + static_cast<kit::ARGB>(fire.c0 & 0xFF) * 65536u +
           static_cast<kit::ARGB>(fire.c1 & 0xFF) * 256u + static_cast<kit::ARGB>(fire.c2 & 0xFF);
}

// A missing edit reads as 0, so a row without a partner field is checked against 0.
int Number(const kit::CEditUI* edit) {
    return edit ? FireNumber(edit->GetText()) : 0;
}

// A field the record has no room for shows nothing and takes no input.
void ShowField(kit::CEditUI* edit, int at, int value) {
    if (!edit) return;
    edit->SetEnabled(at >= 0);
    edit->SetText(at >= 0 ? std::to_string(value) : std::string());
}

}  // namespace

FireMacroEditor::FireMacroEditor(std::string suffix, std::unique_ptr<FireMacroStore> store,
                                 ChooseColour chooseColour)
    : suffix_(std::move(suffix)),
      className_("FireMacroSettingPage_" + suffix_),
      store_(std::move(store)),
      chooseColour_(std::move(chooseColour)) {
    // -1 marks every field position as unknown until ShowSegment records the real positions from a
    // parsed record.
    positions_.fill(-1);
}

FireMacroEditor::~FireMacroEditor() {
    // listening_ holds AddNotifier's result, so the page is removed only if it was added.
    if (listening_ && m_manager) m_manager->RemoveNotifier(this);
}

// For example, "gun_AKM_Quoll" with suffix "Viper" becomes "gun_AKM_Viper". Since the suffix ends
// the name, "%d" patterns keep their placeholder. Names without "_Quoll" are returned as they are.
std::string FireMacroEditor::Named(std::string_view quollName) const {
    if (!quollName.ends_with(kLayoutSuffix)) return std::string(quollName);
    quollName.remove_suffix(kLayoutSuffix.size());
    return std::string(quollName) + "_" + suffix_;
}

void FireMacroEditor::DoInit() {
    // root_ is set only after a successful build, so later calls do nothing; a failed build leaves
    // it null.
    if (root_ || !m_manager) return;
    listening_ = m_manager->AddNotifier(this);
    kit::CDialogBuilder builder;
    // The builder renames every "_Quoll" name in the layout, which is why lookups go through
    // Named.
    builder.SetNameSuffix(std::string(kLayoutSuffix), "_" + suffix_);
    std::unique_ptr<kit::CControlUI> content = builder.Create(kLayoutFile, this, m_manager);
    if (!content) {
        std::fprintf(stderr, "Fire-macro page %s: %s\n", suffix_.c_str(),
                     builder.GetLastError().c_str());
        return;
    }
    root_ = Add(std::move(content));
    shell::ControlLookup lookup(*root_);
    Bind(lookup);
    // Runs after Bind, so every name Bind could not find is reported under this page's label.
    lookup.ReportMissing("Fire-macro page " + suffix_);
    AddRoutes();
    FitPresetButtons();
    // A store with no keep-left flag or no adjustments hides the controls for them.
    if (!store_->KeepLeft() && keepLeft_) keepLeft_->SetVisible(false);
    if (!store_->HasAdjustments() && sumHint_) sumHint_->SetVisible(false);
    if (kit::CControlUI* note = lookup.FindAny(Named("fire_send_note_Quoll"))) note->SetText(store_->SendingNote());
}

void FireMacroEditor::Bind(shell::ControlLookup& lookup) {
    for (int n = 1; n <= kSegments; ++n) {
        Segment& s = segments_[static_cast<std::size_t>(n - 1)];
        // Finds the edit of one column in row n; the row container itself may be of any control
        // type, hence FindAny below.
        auto edit = [&](std::string_view pattern) {
            return lookup.Find<kit::CEditUI>(shell::NumberedName(Named(pattern), n), "Edit");
        };
        s.gunCount = edit("result_fire_gun_count%d_Quoll");
        s.x = edit("result_fire_X_Value%d_Quoll");
        s.xAdjustment = edit("result_fire_X_Adjustment_Value%d_Quoll");
        s.y = edit("result_fire_Y_Value%d_Quoll");
        s.yAdjustment = edit("result_fire_Y_Adjustment_Value%d_Quoll");
        s.shootTime = edit("result_fire_shoot_time_Value%d_Quoll");
        s.colour = lookup.Find<kit::CButtonUI>(
            shell::NumberedName(Named("result_fire_color%d_Quoll"), n), "Button");
        s.row = lookup.FindAny(shell::NumberedName(Named("fire_segment%d_Quoll"), n));
    }
    for (std::size_t p = 0; p < kPresetButtons.size(); ++p)
        presetButtons_[p] = lookup.Find<kit::CButtonUI>(Named(kPresetButtons[p]), "Button");
    keepLeft_ = lookup.Find<kit::COptionUI>(Named("keep_left_check_Quoll"), "Option");
    sumHint_ = lookup.FindAny(Named("fire_sum_hint_Quoll"));
}

void FireMacroEditor::AddRoutes() {
    using kit::TNotifyUI;
    for (std::size_t p = 0; p < kPresetButtons.size(); ++p)
        router_.Add(kit::DUI_MSGTYPE_CLICK, Named(kPresetButtons[p]),
                    [this, p](TNotifyUI&, int) { ShowPreset(static_cast<int>(p)); });
    router_.Add(
        kit::DUI_MSGTYPE_CLICK, Named("result_fire_color%d_Quoll"),
        [this](TNotifyUI&, int n) { OnColour(n - 1); }, 1, kSegments);
    // Registers one column's TEXTCHANGED route. The member pointers pick the typed edit in the row
    // and its partner: each X or Y value is paired with its adjustment and the other way round.
    // Gun count and shoot time have no partner, so Number(nullptr) checks them against 0.
    auto typed = [this](std::string_view pattern, FireField field, kit::CEditUI* Segment::*edit,
                        kit::CEditUI* Segment::*other) {
        router_.Add(
            kit::DUI_MSGTYPE_TEXTCHANGED, Named(pattern),
            [this, field, edit, other](TNotifyUI&, int n) {
                Segment& s = segments_[static_cast<std::size_t>(n - 1)];
                OnTyped(field, s.*edit, other ? s.*other : nullptr);
            },
            1, kSegments);
    };
    typed("result_fire_gun_count%d_Quoll", FireField::GunCount, &Segment::gunCount, nullptr);
    typed("result_fire_X_Value%d_Quoll", FireField::Value, &Segment::x, &Segment::xAdjustment);
    typed("result_fire_Y_Value%d_Quoll", FireField::Value, &Segment::y, &Segment::yAdjustment);
    typed("result_fire_X_Adjustment_Value%d_Quoll", FireField::Adjustment, &Segment::xAdjustment,
          &Segment::x);
    typed("result_fire_Y_Adjustment_Value%d_Quoll", FireField::Adjustment, &Segment::yAdjustment,
          &Segment::y);
    typed("result_fire_shoot_time_Value%d_Quoll", FireField::ShootTime, &Segment::shootTime,
          nullptr);
    // The flag is the program's; the mouse gets it with the next fire-macro key.
    router_.Add(kit::DUI_MSGTYPE_SELECTCHANGED, Named("keep_left_check_Quoll"),
                [this](TNotifyUI&, int) {
                    // The flag is written only when both the store's flag and the option exist.
                    if (bool* keepLeft = store_->KeepLeft(); keepLeft && keepLeft_)
                        *keepLeft = keepLeft_->IsSelected();
                });
}

void FireMacroEditor::FitPresetButtons() {
    const int count = store_->PresetCount();
    for (int p = 0; p < kMaxPresets; ++p) {
        kit::CButtonUI* button = presetButtons_[static_cast<std::size_t>(p)];
        if (!button) continue;
        // Buttons beyond the store's preset count are hidden.
        button->SetVisible(p < count);
        // With seven or fewer presets the layout's size and picture stay. With ten, every button
        // is lowered to 40 and given fire_preset_<p>.png.
        if (count <= kTallPresets) continue;
        button->SetFixedHeight(kLowButtonHeight);
        button->SetForeImage("file='Image/Quoll/fire_preset_" + std::to_string(p) +
                             ".png' dest='8,2,94,38'");
    }
}

void FireMacroEditor::Notify(kit::TNotifyUI& msg) {
    router_.Dispatch(msg);
}

void FireMacroEditor::FirstShow() {
    // Only a page with no preset shown yet picks preset 0; later shows keep the user's choice.
    if (currentPreset_ == -1) ShowPreset(0);
}

void FireMacroEditor::ShowSegmentControls(int segment, bool shown) {
    const Segment& s = segments_[static_cast<std::size_t>(segment)];
    for (kit::CControlUI* control : std::initializer_list<kit::CControlUI*>{
             s.gunCount, s.x, s.xAdjustment, s.y, s.yAdjustment, s.shootTime, s.colour, s.row})
        if (control) control->SetVisible(shown);
}

void FireMacroEditor::ShowSegment(int segment, const FireMacro& fire) {
    const Segment& s = segments_[static_cast<std::size_t>(segment)];
    // Adjustments sit outside the parsed record, so they are enabled whenever the store has them
    // and disabled otherwise.
    const int adjustmentsAt = store_->HasAdjustments() ? 0 : -1;
    // The byte is shown signed, so 0xFF appears as -1.
    ShowField(s.xAdjustment, adjustmentsAt, static_cast<std::int8_t>(fire.p1));
    ShowField(s.yAdjustment, adjustmentsAt, static_cast<std::int8_t>(fire.p2));
    if (s.colour) s.colour->SetBkColor(SegmentColour(fire));
    const FireRecordFields fields = ParseFireRecord(fire.record);
    // The positions are stored so that Save writes each field back to the offset it was read from.
    NotePositions(positions_, segment, fields);
    ShowField(s.gunCount, fields.gunCountAt, fields.gunCount);
    ShowField(s.x, fields.xAt, fields.x);
    ShowField(s.y, fields.yAt, fields.y);
    ShowField(s.shootTime, fields.shootTimeAt, fields.shootTime);
}

std::optional<std::vector<FireMacro>> FireMacroEditor::RecordsFor(
    const std::vector<int>& indices) const {
    if (indices.empty()) return std::nullopt;
    std::vector<FireMacro> records;
    for (int index : indices) {
        std::optional<FireMacro> record = store_->Record(index);
        if (!record) return std::nullopt;
        records.push_back(*record);
    }
    return records;
}

void FireMacroEditor::ShowPreset(int preset) {
    // Preset numbers outside the store's count are ignored, which also guards clicks on hidden
    // buttons.
    if (preset < 0 || preset >= store_->PresetCount()) return;
    if (bool* keepLeft = store_->KeepLeft(); keepLeft && keepLeft_)
        keepLeft_->Selected(*keepLeft, false);
    currentPreset_ = preset;
    for (std::size_t p = 0; p < presetButtons_.size(); ++p)
        if (presetButtons_[p])
            presetButtons_[p]->SetBkColor(static_cast<int>(p) == preset ? kPresetMarked
                                                                        : kPresetPlain);

    const std::vector<int> indices = store_->RecordsOf(preset);
    const bool firstOnly = store_->FirstSegmentOnly();
    // Row 1 is always left visible. Later rows show only when the preset has that many records and
    // the store allows more than the first; three records show rows 1 to 3.
    for (int segment = 1; segment < kSegments; ++segment)
        ShowSegmentControls(segment, segment < static_cast<int>(indices.size()) && !firstOnly);
    // A record the read did not bring leaves the controls as they were.
    const std::optional<std::vector<FireMacro>> records = RecordsFor(indices);
    if (!records) return;
    // Records beyond kSegments are not shown.
    for (std::size_t segment = 0; segment < records->size() && segment < kSegments; ++segment)
        ShowSegment(static_cast<int>(segment), (*records)[segment]);
    // Asks the root to lay out again, since row visibility may have changed.
    if (m_manager && m_manager->GetRoot()) m_manager->GetRoot()->NeedUpdate();
}

void FireMacroEditor::OnTyped(FireField field, kit::CEditUI* edit, kit::CEditUI* other) {
    if (!edit) return;
    // The typed value is checked together with its partner field; nullopt means it stands and is
    // saved.
    const std::optional<int> corrected = FireEditCorrection(field, Number(edit), Number(other));
    // The corrected text is only shown; the next accepted edit saves it.
    if (corrected) {
        edit->SetText(std::to_string(*corrected));
        return;
    }
    Save();
}

void FireMacroEditor::OnColour(int segment) {
    kit::CButtonUI* swatch = segments_[static_cast<std::size_t>(segment)].colour;
    if (!swatch || !chooseColour_) return;
    // The swatch's current colour starts the picker; a cancel leaves both the swatch and the
    // records unchanged.
    kit::ARGB colour = swatch->GetBkColor();
    if (!chooseColour_(colour)) return;
    swatch->SetBkColor(colour);
    Save();
}

void FireMacroEditor::Save() {
    // Nothing is saved before a preset has been shown, so an edit before FirstShow has no effect.
    if (currentPreset_ < 0) return;
    if (bool* keepLeft = store_->KeepLeft(); keepLeft && keepLeft_)
        *keepLeft = keepLeft_->IsSelected();
    // The records are fetched afresh so bytes the page does not show keep the store's values; a
    // preset with more records than rows saves nothing.
    const std::vector<int> indices = store_->RecordsOf(currentPreset_);
    std::optional<std::vector<FireMacro>> records = RecordsFor(indices);
    if (!records || records->size() > kSegments) return;
    for (std::size_t segment = 0; segment < records->size(); ++segment) {
        const Segment& s = segments_[segment];
        FireMacro& fire = (*records)[segment];
        if (store_->HasAdjustments()) {
            // Only the low byte is kept, so a typed -1 is stored as 0xFF, which ShowSegment shows
            // again as -1.
            fire.p1 = static_cast<std::uint8_t>(Number(s.xAdjustment) & 0xFF);
            fire.p2 = static_cast<std::uint8_t>(Number(s.yAdjustment) & 0xFF);
        }
        if (s.colour) {
            const kit::ARGB colour = s.colour->GetBkColor();
            fire.c0 = static_cast<int>((colour >> 16) & 0xFF);
            fire.c1 = static_cast<int>((colour >> 8) & 0xFF);
            fire.c2 = static_cast<int>(colour & 0xFF);
        }
        // The positions come from the last ShowSegment of this row, which keeps each field at the
        // place it was read from.
        FireRecordFields fields = PositionsOf(positions_, static_cast<int>(segment));
        fields.gunCount = Number(s.gunCount);
        fields.x = Number(s.x);
        fields.y = Number(s.y);
        fields.shootTime = Number(s.shootTime);
        WriteFireRecord(fire.record, fields);
    }
    // The same indices go back with the edited records, so each record returns to the slot it came
    // from.
    store_->Accept(indices, *records);
}

}  // namespace mouse
