/*
 * Connects the button assignment page to the mouse model. Bind finds each key's label and icon,
 * and each rapid-fire row's edits, by numbered names. AddRoutes registers handlers on the same
 * names, and the Refresh methods copy the model into the controls. User input flows back through
 * context_. A key click edits a copy of the slot through editKey_ and stores it in the current
 * profile. Rapid-fire edits are clamped while typing and committed on leaving or on Enter by
 * requesting a write. ApplyRapidFireChange rewrites the matching key slots when an entry changes.
 */
#include "mouse/button_panel.h"

#include <charconv>

#include "mouse/quoll_write_kind.h"

namespace mouse {
namespace {

constexpr int kMaxInterval = 4096;
constexpr std::uint8_t kRapidFireType = 6;

// The edit's text as a number; text that is no number reads as 0, and a
// negative one as very large (it is taken unsigned).
unsigned ReadNumber(const kit::CEditUI* edit) {
    if (!edit) return 0;
    const std::string text = edit->GetText();
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || text.empty()) return 0;
    return static_cast<unsigned>(value);
}

}  // namespace

std::vector<KeySlotWrite> ApplyRapidFireChange(MouseModel& model, int entry, int shots,
                                               int interval, bool continueOn) {
    std::vector<KeySlotWrite> writes;
    // entry is zero-based here, unlike the one-based row numbers the handlers use.
    RapidFireEntry& fire = model.rapidFire[static_cast<std::size_t>(entry)];
    const int newCode = shots - 1;
    const std::size_t slots = model.keyTables[0].size();
    // Slots run in the outer loop and profiles in the inner one, so the writes come ordered by
    // slot and then by profile. keyTables[0] sets the slot count, and a shorter table skips the
    // slots it lacks.
    for (std::size_t i = 0; i < slots; ++i) {
        for (int p = 0; p < model.ProfileCount(); ++p) {
            KeyTable& table = model.keyTables[static_cast<std::size_t>(p)];
            if (i >= table.size()) continue;
            KeyAction& a = table[i].action;
            // A slot belongs to this entry when it is a rapid-fire action whose low nibble of p1
            // holds the entry's stored count code. The entry itself is updated only after the
            // loop, so the match uses the old code.
            if (a.type != kRapidFireType || (a.p1 & 0x0F) != fire.countCode) continue;
            if (a.p2 * 256 + a.p3 == 0) continue;
            // p1 packs the new count code in its low nibble, always sets 0x10 and adds 0x80 for
            // continuing. p2 and p3 hold the interval high byte first. Example: 3 shots, 300 ms,
            // continuing gives p1 0x92, p2 1 and p3 44.
            a.p1 = static_cast<std::uint8_t>((newCode & 0x0F) | 0x10 | (continueOn ? 0x80 : 0));
            a.p2 = static_cast<std::uint8_t>((interval >> 8) & 0xFF);
            a.p3 = static_cast<std::uint8_t>(interval & 0xFF);
            writes.push_back(KeySlotWrite{p, table[i]});
        }
    }
    fire.countCode = newCode;
    fire.interval = interval;
    fire.continueFlag = continueOn ? 1 : 0;
    return writes;
}

ButtonPanel::ButtonPanel(MousePageContext& context, std::string suffix)
    : context_(context), suffix_(std::move(suffix)) {}

void ButtonPanel::Bind(shell::ControlLookup& lookup, int keyCount, int rapidFireRows) {
    // A negative count gives no keys. Rows past rapidFireRows keep null controls, and later uses
    // check for them.
    keys_.assign(static_cast<std::size_t>(keyCount > 0 ? keyCount : 0), Key{});
    for (int n = 1; n <= keyCount; ++n) {
        Key& key = keys_[static_cast<std::size_t>(n - 1)];
        key.label = lookup.Find<kit::CButtonUI>(
            shell::NumberedName("profile_key_" + suffix_ + "_%d", n), "Button");
        key.icon = lookup.Find<kit::CButtonUI>(
            shell::NumberedName("profile_key_icon_" + suffix_ + "_%d", n), "Button");
    }
    for (int e = 1; e <= rapidFireRows && e <= kRapidFireEntries; ++e) {
        RapidFireRow& row = rows_[static_cast<std::size_t>(e - 1)];
        row.count = lookup.Find<kit::CEditUI>(
            shell::NumberedName("result_fire_count%d_" + suffix_, e), "Edit");
        row.interval = lookup.Find<kit::CEditUI>(
            shell::NumberedName("result_fire_time%d_" + suffix_, e), "Edit");
        row.keepFiring = lookup.Find<kit::COptionUI>(
            shell::NumberedName("result_fire_continue%d_" + suffix_, e), "Option");
    }
}

void ButtonPanel::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    const int keys = static_cast<int>(keys_.size());
    // Both the label and the icon of key n open its dialog, but only the label drives the icon's
    // hover swap. The handlers capture this, so the panel must outlive the router's use of them.
    for (const std::string& pattern :
         {"profile_key_" + suffix_ + "_%d", "profile_key_icon_" + suffix_ + "_%d"})
        router.Add(kit::DUI_MSGTYPE_CLICK, pattern, [this](TNotifyUI&, int n) { OnKeyClicked(n); },
                   1, keys);
    router.Add(kit::DUI_MSGTYPE_MOUSEENTER, "profile_key_" + suffix_ + "_%d",
               [this](TNotifyUI&, int n) { Hover(n, true); }, 1, keys);
    router.Add(kit::DUI_MSGTYPE_MOUSELEAVE, "profile_key_" + suffix_ + "_%d",
               [this](TNotifyUI&, int n) { Hover(n, false); }, 1, keys);

    // Clamped while typing. If SetText raises TEXTCHANGED again, "15" no longer exceeds the limit,
    // so it does not repeat.
    router.Add(kit::DUI_MSGTYPE_TEXTCHANGED, "result_fire_count%d_" + suffix_,
               [](TNotifyUI& msg, int) {
                   auto* edit = static_cast<kit::CEditUI*>(msg.pSender);
                   if (ReadNumber(edit) > 15) edit->SetText("15");
               },
               1, kRapidFireEntries);
    router.Add(kit::DUI_MSGTYPE_TEXTCHANGED, "result_fire_time%d_" + suffix_,
               [](TNotifyUI& msg, int) {
                   auto* edit = static_cast<kit::CEditUI*>(msg.pSender);
                   if (ReadNumber(edit) > kMaxInterval) edit->SetText("4096");
               },
               1, kRapidFireEntries);
    // Enter commits an edit as leaving it does.
    router.Add({kit::DUI_MSGTYPE_KILLFOCUS, kit::DUI_MSGTYPE_RETURN}, "result_fire_count%d_" + suffix_,
               [this](TNotifyUI&, int e) { OnCountLeft(e); }, 1, kRapidFireEntries);
    router.Add({kit::DUI_MSGTYPE_KILLFOCUS, kit::DUI_MSGTYPE_RETURN}, "result_fire_time%d_" + suffix_,
               [this](TNotifyUI&, int e) { RequestRapidFireWrite(e); }, 1, kRapidFireEntries);
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, "result_fire_continue%d_" + suffix_,
               [this](TNotifyUI& msg, int e) {
                   context_.state.rapidFireContinue[static_cast<std::size_t>(e - 1)] =
                       static_cast<kit::COptionUI*>(msg.pSender)->IsSelected();
                   RequestRapidFireWrite(e);
               },
               1, kRapidFireEntries);
}

void ButtonPanel::RefreshLabels() {
    const MouseModel& model = context_.model;
    // Labels follow the current profile's table, bounded by profile 0's slot count, the bound keys
    // and that table. With no caption set, each label is emptied.
    const KeyTable& table = model.keyTables[static_cast<std::size_t>(model.currentProfile)];
    const std::size_t shown = model.keyTables[0].size();
    for (std::size_t i = 0; i < shown && i < keys_.size() && i < table.size(); ++i)
        if (keys_[i].label) keys_[i].label->SetText(caption_ ? caption_(table[i]) : std::string());
}

void ButtonPanel::RefreshRapidFire() {
    for (int e = 1; e <= kRapidFireEntries; ++e) {
        const auto i = static_cast<std::size_t>(e - 1);
        const RapidFireEntry& entry = context_.model.rapidFire[i];
        const RapidFireRow& row = rows_[i];
        const bool on = entry.continueFlag != 0;
        // The model's flag is copied into the page state too, so a later rapid-fire write starts
        // from what the mouse holds. The count edit shows shots, which is one more than the stored
        // code.
        if (row.keepFiring) row.keepFiring->Selected(on, false);
        context_.state.rapidFireContinue[i] = on;
        if (row.count) row.count->SetText(std::to_string(entry.countCode + 1));
        if (row.interval) row.interval->SetText(std::to_string(entry.interval));
    }
}

std::pair<int, int> ButtonPanel::RapidFireInput(int entry) const {
    const RapidFireRow& row = rows_[static_cast<std::size_t>(entry)];
    // entry is zero-based, and a missing edit reads as 0.
    return {static_cast<int>(ReadNumber(row.count)), static_cast<int>(ReadNumber(row.interval))};
}

void ButtonPanel::Hover(int n, bool enter) {
    kit::CButtonUI* icon = keys_[static_cast<std::size_t>(n - 1)].icon;
    if (!icon) return;
    // The user data records the last swap, so a repeated enter or leave swaps nothing. After an
    // enter, a leave swaps the two images back.
    const std::string_view mark = enter ? "MouseEnter" : "MouseLeave";
    if (icon->GetUserData() == mark) return;
    // The first leave of a key never entered swaps nothing.
    if (!enter && icon->GetUserData().empty()) return;
    const std::string normal = icon->GetNormalImage();
    icon->SetNormalImage(icon->GetPushedImage());
    icon->SetPushedImage(normal);
    icon->SetUserData(mark);
}

void ButtonPanel::OnKeyClicked(int n) {
    MouseModel& model = context_.model;
    const int profile = model.currentProfile;
    const auto i = static_cast<std::size_t>(n - 1);
    // n is one-based and must exist both in profile 0's table and in the current profile's table.
    if (n > static_cast<int>(model.keyTables[0].size()) ||
        n > static_cast<int>(model.keyTables[static_cast<std::size_t>(profile)].size()))
        return;
    // The dialog edits a copy: a read from the mouse while it is open
    // replaces the tables, and the mouse may switch profiles meanwhile.
    KeySlot slot = model.keyTables[static_cast<std::size_t>(profile)][i];
    // Returns the icon to its left state before the dialog opens.
    Hover(n, false);
    // With no dialog set, or a cancelled one, the model stays untouched.
    if (!editKey_ || !editKey_(slot)) return;
    // The key write goes to the current profile only: an edit made for a
    // profile the mouse has left is dropped rather than sent elsewhere.
    KeyTable& table = model.keyTables[static_cast<std::size_t>(profile)];
    if (model.currentProfile != profile || i >= table.size()) return;
    table[i] = slot;
    if (kit::CButtonUI* label = keys_[i].label)
        label->SetText(caption_ ? caption_(slot) : std::string());
    // The written slot's index goes into the shared state first, and only then is the write
    // requested.
    context_.state.keySlotBeingWritten = slot.index;
    context_.requestWrite(WRITE_KEY);
}

void ButtonPanel::OnCountLeft(int e) {
    kit::CEditUI* count = rows_[static_cast<std::size_t>(e - 1)].count;
    // One shot is no rapid fire, and 0 or no number would store count code
    // -1: such an edit becomes two shots, which is also written, so that the
    // edit never shows what the mouse does not hold.
    if (count && ReadNumber(count) < 2) count->SetText("2");
    RequestRapidFireWrite(e);
}

void ButtonPanel::RequestRapidFireWrite(int e) {
    // Entry codes are consecutive: row 3 asks for WRITE_FIRE_KEY_1 + 2.
    context_.requestWrite(WRITE_FIRE_KEY_1 + (e - 1));
}

}  // namespace mouse
