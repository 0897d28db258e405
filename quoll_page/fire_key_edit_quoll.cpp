#include "quoll_page/fire_key_edit_quoll.h"

#include <cstdio>

#include "shell/device_api.h"

using namespace quoll_page;

namespace {

constexpr std::string_view kLayoutFile = "XML\\FireKeyEdit_Quoll.xml";
constexpr std::array<std::string_view, FireKeyEdit_Quoll::kPresets> kPresetButtons{
    "gun_AKM_Quoll",   "gun_M16_Quoll",        "gun_M4_Quoll",         "gun_UMP9_Quoll",
    "gun_SCAR-L_Quoll", "gun_556mm_Fire_Quoll", "gun_762mm_Fire_Quoll",
};
constexpr kit::ARGB kPresetMarked = 0xFF2A3A5Cu;
constexpr kit::ARGB kPresetPlain = 0xFF1B1E25u;

FireKeyEdit_Quoll* g_instance = nullptr;

kit::ARGB SegmentColour(const FireMacro& fire) {
    return 0xFF000000u + static_cast<kit::ARGB>(fire.c0 & 0xFF) * 65536u +
           static_cast<kit::ARGB>(fire.c1 & 0xFF) * 256u + static_cast<kit::ARGB>(fire.c2 & 0xFF);
}

int Number(const kit::CEditUI* edit) { return edit ? FireNumber(edit->GetText()) : 0; }

// A field the record has no room for shows nothing and takes no input.
void ShowField(kit::CEditUI* edit, int at, int value) {
    if (!edit) return;
    edit->SetEnabled(at >= 0);
    edit->SetText(at >= 0 ? std::to_string(value) : std::string());
}

void ShowNumber(kit::CEditUI* edit, int value) {
    if (edit) edit->SetText(std::to_string(value));
}

}  // namespace

FireKeyEdit_Quoll::FireKeyEdit_Quoll(QuollPageContext& context) : context_(context) {
    positions_.fill(-1);
    g_instance = this;
}

FireKeyEdit_Quoll::~FireKeyEdit_Quoll() {
    if (listening_ && m_manager) m_manager->RemoveNotifier(this);
    if (g_instance == this) g_instance = nullptr;
}

FireKeyEdit_Quoll* FireKeyEdit_Quoll::Instance() { return g_instance; }

std::vector<int> FireKeyEdit_Quoll::RecordsOf(int preset, int layout) {
    if (preset < 0 || preset >= kPresets) return {};
    if (layout == kLayoutStrip || preset < 5) return {preset};
    if (preset == 5) return {5, 6};
    return {7, 8, 9};
}

void FireKeyEdit_Quoll::DoInit() {
    if (root_ || !m_manager) return;
    listening_ = m_manager->AddNotifier(this);
    kit::CDialogBuilder builder;
    std::unique_ptr<kit::CControlUI> content = builder.Create(kLayoutFile, this, m_manager);
    if (!content) {
        std::fprintf(stderr, "Fire-key page: %s\n", builder.GetLastError().c_str());
        return;
    }
    root_ = Add(std::move(content));
    shell::ControlLookup lookup(*root_);
    Bind(lookup);
    lookup.ReportMissing("Fire-key page");
    AddRoutes();
}

void FireKeyEdit_Quoll::Bind(shell::ControlLookup& lookup) {
    for (int n = 1; n <= kSegments; ++n) {
        Segment& s = segments_[static_cast<std::size_t>(n - 1)];
        auto edit = [&](std::string_view pattern) {
            return lookup.Find<kit::CEditUI>(shell::NumberedName(pattern, n), "Edit");
        };
        s.gunCount = edit("result_fire_gun_count%d_Quoll");
        s.x = edit("result_fire_X_Value%d_Quoll");
        s.xAdjustment = edit("result_fire_X_Adjustment_Value%d_Quoll");
        s.y = edit("result_fire_Y_Value%d_Quoll");
        s.yAdjustment = edit("result_fire_Y_Adjustment_Value%d_Quoll");
        s.shootTime = edit("result_fire_shoot_time_Value%d_Quoll");
        s.colour = lookup.Find<kit::CButtonUI>(shell::NumberedName("result_fire_color%d_Quoll", n), "Button");
        s.row = lookup.FindAny(shell::NumberedName("fire_segment%d_Quoll", n));
    }
    for (std::size_t p = 0; p < kPresetButtons.size(); ++p)
        presetButtons_[p] = lookup.Find<kit::CButtonUI>(kPresetButtons[p], "Button");
    keepLeft_ = lookup.Find<kit::COptionUI>("keep_left_check_Quoll", "Option");
}

void FireKeyEdit_Quoll::AddRoutes() {
    using kit::TNotifyUI;
    for (std::size_t p = 0; p < kPresetButtons.size(); ++p)
        router_.Add(kit::DUI_MSGTYPE_CLICK, kPresetButtons[p],
                    [this, p](TNotifyUI&, int) { ShowPreset(static_cast<int>(p)); });
    router_.Add(kit::DUI_MSGTYPE_CLICK, "result_fire_color%d_Quoll",
                [this](TNotifyUI&, int n) { OnColour(n - 1); }, 1, kSegments);
    auto typed = [this](std::string_view pattern, FireField field, kit::CEditUI* Segment::*edit,
                        kit::CEditUI* Segment::*other) {
        router_.Add(kit::DUI_MSGTYPE_TEXTCHANGED, pattern,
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
    typed("result_fire_shoot_time_Value%d_Quoll", FireField::ShootTime, &Segment::shootTime, nullptr);
    // The flag is the program's; the mouse gets it with the next fire-macro key.
    router_.Add(kit::DUI_MSGTYPE_SELECTCHANGED, "keep_left_check_Quoll", [this](TNotifyUI&, int) {
        if (keepLeft_) context_.model.keepLeft = keepLeft_->IsSelected();
    });
}

void FireKeyEdit_Quoll::Notify(kit::TNotifyUI& msg) { router_.Dispatch(msg); }

void FireKeyEdit_Quoll::FirstShow() {
    if (currentPreset_ == -1) ShowPreset(0);
}

void FireKeyEdit_Quoll::ShowSegmentControls(int segment, bool shown) {
    const Segment& s = segments_[static_cast<std::size_t>(segment)];
    for (kit::CControlUI* control : std::initializer_list<kit::CControlUI*>{
             s.gunCount, s.x, s.xAdjustment, s.y, s.yAdjustment, s.shootTime, s.colour, s.row})
        if (control) control->SetVisible(shown);
}

void FireKeyEdit_Quoll::ShowSegment(int segment, const FireMacro& fire) {
    const Segment& s = segments_[static_cast<std::size_t>(segment)];
    ShowNumber(s.xAdjustment, static_cast<std::int8_t>(fire.p1));
    ShowNumber(s.yAdjustment, static_cast<std::int8_t>(fire.p2));
    if (s.colour) s.colour->SetBkColor(SegmentColour(fire));
    const FireRecordFields fields = ParseFireRecord(fire.record);
    NotePositions(positions_, segment, fields);
    ShowField(s.gunCount, fields.gunCountAt, fields.gunCount);
    ShowField(s.x, fields.xAt, fields.x);
    ShowField(s.y, fields.yAt, fields.y);
    ShowField(s.shootTime, fields.shootTimeAt, fields.shootTime);
}

void FireKeyEdit_Quoll::ShowPreset(int preset) {
    if (preset < 0 || preset >= kPresets) return;
    if (keepLeft_) keepLeft_->Selected(context_.model.keepLeft, false);
    currentPreset_ = preset;
    for (std::size_t p = 0; p < presetButtons_.size(); ++p)
        if (presetButtons_[p])
            presetButtons_[p]->SetBkColor(static_cast<int>(p) == preset ? kPresetMarked : kPresetPlain);

    const std::vector<int> records = RecordsOf(preset, context_.model.layout);
    const bool hideExtra = context_.model.sevenPresets;
    for (int segment = 1; segment < kSegments; ++segment)
        ShowSegmentControls(segment, segment < static_cast<int>(records.size()) && !hideExtra);
    // A record the read did not bring leaves the controls as they were.
    const std::vector<FireMacro>& fires = context_.model.fireMacros;
    if (records.empty() || records.back() >= static_cast<int>(fires.size())) return;
    for (std::size_t segment = 0; segment < records.size(); ++segment)
        ShowSegment(static_cast<int>(segment), fires[static_cast<std::size_t>(records[segment])]);
    if (m_manager && m_manager->GetRoot()) m_manager->GetRoot()->NeedUpdate();
}

void FireKeyEdit_Quoll::OnTyped(FireField field, kit::CEditUI* edit, kit::CEditUI* other) {
    if (!edit) return;
    const std::optional<int> corrected = FireEditCorrection(field, Number(edit), Number(other));
    // The corrected text is only shown; the next accepted edit saves it.
    if (corrected) {
        edit->SetText(std::to_string(*corrected));
        return;
    }
    Save();
}

void FireKeyEdit_Quoll::OnColour(int segment) {
    kit::CButtonUI* swatch = segments_[static_cast<std::size_t>(segment)].colour;
    if (!swatch || !context_.chooseColour) return;
    kit::ARGB colour = swatch->GetBkColor();
    if (!context_.chooseColour(colour)) return;
    swatch->SetBkColor(colour);
    Save();
}

void FireKeyEdit_Quoll::Save() {
    if (currentPreset_ < 0) return;
    if (keepLeft_) context_.model.keepLeft = keepLeft_->IsSelected();
    const std::vector<int> records = RecordsOf(currentPreset_, context_.model.layout);
    std::vector<FireMacro>& fires = context_.model.fireMacros;
    if (records.empty() || records.back() >= static_cast<int>(fires.size())) return;
    const shell::QuollEntryPoints& api = shell::DeviceApi::Instance().quoll();
    for (std::size_t segment = 0; segment < records.size(); ++segment) {
        const Segment& s = segments_[segment];
        FireMacro& fire = fires[static_cast<std::size_t>(records[segment])];
        fire.p1 = static_cast<std::uint8_t>(Number(s.xAdjustment) & 0xFF);
        fire.p2 = static_cast<std::uint8_t>(Number(s.yAdjustment) & 0xFF);
        if (s.colour) {
            const kit::ARGB colour = s.colour->GetBkColor();
            fire.c0 = static_cast<int>((colour >> 16) & 0xFF);
            fire.c1 = static_cast<int>((colour >> 8) & 0xFF);
            fire.c2 = static_cast<int>(colour & 0xFF);
        }
        FireRecordFields fields = PositionsOf(positions_, static_cast<int>(segment));
        fields.gunCount = Number(s.gunCount);
        fields.x = Number(s.x);
        fields.y = Number(s.y);
        fields.shootTime = Number(s.shootTime);
        WriteFireRecord(fire.record, fields);
        shell::callEntry(api.Device_Set_Fire_Macro_Data_Quoll, records[segment], fire.record.data(),
                         static_cast<int>(fire.p1), static_cast<int>(fire.p2), fire.c0, fire.c1,
                         fire.c2);
    }
}
