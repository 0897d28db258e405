/*
 * PlennMacroPanel binds its controls by name, routes their notifications and keeps the chosen slot
 * plus one edited flag per slot. Put, rename and clear change the page's optional slots in place,
 * then Edited marks the chosen slot and Refresh repaints every slot control from slots_ and the
 * flags. MatchKeyboard clears the flags after a read or write. The library chooser lists
 * MacroLibrary's folder macros, then its flat ones, and library_ maps each item index to its
 * entry.
 */
#include "families/plenn_macro_panel.h"

#include <algorithm>
#include <utility>

#include "key_macro/macro_library.h"
#include "key_macro/macro_name_rules.h"
#include "shell/localisation.h"

namespace families {

namespace {

constexpr const char* kToggle = "macros_Plenn";
constexpr const char* kSlotPattern = "macro_slot_%d_Plenn";

constexpr const char* kEmptySlot = "*973";
constexpr const char* kNotRead = "*974";
constexpr const char* kSlotsRead = "*975";
constexpr const char* kTooLong = "*980";
constexpr const char* kUnplayable = "*981";
constexpr const char* kBadName = "*982";
constexpr const char* kNoMacroChosen = "*984";
constexpr const char* kEditedTip = "*985";

constexpr kit::ARGB kEditedBorder = 0xFF8FB6FFu;

}  // namespace

// slots_ is a reference to the page's optional, so the page's object must outlive the panel.
PlennMacroPanel::PlennMacroPanel(std::optional<PlennMacroSlots>& slots,
                                 std::function<void(const char*)> tell)
    : slots_(slots), tell_(std::move(tell)) {}

void PlennMacroPanel::Bind(shell::ControlLookup& lookup) {
    toggle_ = lookup.Find<kit::COptionUI>(kToggle, "Option");
    panel_ = lookup.Find<kit::CControlUI>("macro_panel_Plenn", "Control");
    settings_ = lookup.Find<kit::CControlUI>("settings_row_Plenn", "Control");
    state_ = lookup.Find<kit::CLabelUI>("macro_state_Plenn", "Label");
    // Slot controls are named with 1-based numbers but stored at index s; any control not found
    // stays null and is skipped later.
    for (int s = 0; s < kPlennMacroSlots; ++s)
        slotOptions_[s] =
            lookup.Find<kit::COptionUI>(shell::NumberedName(kSlotPattern, s + 1), "Option");
    libraryChooser_ = lookup.Find<kit::CComboUI>("macro_library_Plenn", "Combo");
    name_ = lookup.Find<kit::CEditUI>("macro_name_Plenn", "Edit");
    if (name_) name_->SetMaxChar(static_cast<int>(key_macro::kMaxTypedNameChars));
    // These controls are enabled only while slots have been read; see Refresh.
    actions_ = {libraryChooser_, name_};
    for (const char* button : {"macro_put_Plenn", "macro_rename_Plenn", "macro_clear_Plenn"})
        actions_.push_back(lookup.Find<kit::CButtonUI>(button, "Button"));
    // The panel starts hidden, with the settings row shown in its place.
    ShowPanel(false);
}

void PlennMacroPanel::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, kToggle,
               [this](TNotifyUI&, int) { ShowPanel(toggle_ && toggle_->IsSelected()); });
    router.Add(
        kit::DUI_MSGTYPE_SELECTCHANGED, kSlotPattern,
        [this](TNotifyUI&, int n) {
            // The router passes the 1-based number n. Only an option that is now selected changes
            // the choice.
            if (slotOptions_[n - 1] && slotOptions_[n - 1]->IsSelected()) Choose(n - 1);
        },
        1, kPlennMacroSlots);
    router.Add(kit::DUI_MSGTYPE_CLICK, "macro_put_Plenn", [this](TNotifyUI&, int) { OnPut(); });
    router.Add(kit::DUI_MSGTYPE_CLICK, "macro_rename_Plenn",
               [this](TNotifyUI&, int) { OnRename(); });
    router.Add(kit::DUI_MSGTYPE_RETURN, "macro_name_Plenn",
               [this](TNotifyUI&, int) { OnRename(); });
    router.Add(kit::DUI_MSGTYPE_CLICK, "macro_clear_Plenn", [this](TNotifyUI&, int) { OnClear(); });
}

void PlennMacroPanel::MatchKeyboard() {
    edited_.fill(false);
    Refresh();
}

void PlennMacroPanel::ShowPanel(bool shown) {
    if (panel_) panel_->SetVisible(shown);
    if (settings_) settings_->SetVisible(!shown);
    // The files may have changed on the macro pages since the panel was last shown.
    if (shown) FillLibrary();
}

// Before the list is rebuilt, the entry at the current selection is remembered by pointer, so the
// same macro can be chosen again after the rebuild.
void PlennMacroPanel::FillLibrary() {
    if (!libraryChooser_) return;
    auto& library = key_macro::MacroLibrary::Instance();
    library.EnsureLoaded();
    const key_macro::MacroEntry* kept = nullptr;
    if (const int at = libraryChooser_->GetCurSel();
        at >= 0 && at < static_cast<int>(library_.size()))
        kept = library_[static_cast<std::size_t>(at)].get();
    library_.clear();
    libraryChooser_->RemoveAll();
    const auto add = [&](const key_macro::MacroEntryPtr& entry, const std::string& text) {
        libraryChooser_->AddItem(text, std::to_string(library_.size()));
        library_.push_back(entry);
    };
    for (const auto& [file, macros] : library.Folder()) {
        const std::u16string base =
            file.size() > 4 ? file.substr(0, file.size() - 4) : file;  // without ".hex"
        for (const auto& entry : macros)
            add(entry, key_macro::ToUtf8(base) + " / " + key_macro::ToUtf8(entry->name));
    }
    for (const auto& entry : library.Flat()) add(entry, key_macro::ToUtf8(entry->name));
    // The macro chosen before stays chosen; else the first one is offered.
    int chosen = library_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < library_.size(); ++i)
        if (library_[i].get() == kept) chosen = static_cast<int>(i);
    if (chosen >= 0) libraryChooser_->SelectItem(chosen, false, false);
}

void PlennMacroPanel::Refresh() {
    const bool read = slots_.has_value();
    if (state_) state_->SetText(shell::Localisation::LookUp(read ? kSlotsRead : kNotRead));
    for (int s = 0; s < kPlennMacroSlots; ++s) {
        kit::COptionUI* option = slotOptions_[s];
        if (!option) continue;
        // For example, index 2 holding "Copy" reads "3  Copy". An unread slot, or a read one
        // without a name, shows "-".
        std::string text = std::to_string(s + 1) + "  ";
        const std::string name = read ? key_macro::ToUtf8((*slots_)[s].Name()) : std::string();
        if (read && (*slots_)[s].IsEmpty())
            text += shell::Localisation::LookUp(kEmptySlot);
        else
            text += name.empty() ? "-" : name;  // not read, or a macro without a name
        option->SetText(text);
        option->SetEnabled(read);
        option->Selected(s == chosen_, false);
        // The colour is set on every option, but the border shows only at size 2, on edited slots.
        option->SetBorderColor(kEditedBorder);
        option->SetBorderSize(edited_[s] ? 2 : 0);
        option->SetToolTip(edited_[s] ? shell::Localisation::LookUp(kEditedTip) : std::string());
    }
    for (kit::CControlUI* action : actions_)
        if (action) action->SetEnabled(read);
    // The name field is left alone while the user is typing in it, so their text is not
    // overwritten.
    if (name_ && read && !name_->IsEditing())
        name_->SetText(key_macro::ToUtf8((*slots_)[chosen_].Name()));
}

void PlennMacroPanel::Choose(int slot) {
    // Clamping keeps chosen_ within 0-8, which the indexing into slots_ and edited_ relies on.
    chosen_ = std::clamp(slot, 0, kPlennMacroSlots - 1);
    if (name_ && slots_) name_->SetText(key_macro::ToUtf8((*slots_)[chosen_].Name()));
}

void PlennMacroPanel::Edited() {
    edited_[chosen_] = true;
    Refresh();
}

void PlennMacroPanel::OnPut() {
    if (!slots_ || !libraryChooser_) return;
    const int at = libraryChooser_->GetCurSel();
    // The selection is checked against library_, because the chooser can be empty or have nothing
    // selected.
    if (at < 0 || at >= static_cast<int>(library_.size())) return tell_(kNoMacroChosen);
    const key_macro::MacroEntry& macro = *library_[static_cast<std::size_t>(at)];
    PlennMacroSlot& slot = (*slots_)[chosen_];
    // The conversion writes into slot.events only on Ok; the name is set and the slot marked only
    // after that.
    switch (ConvertPlennMacroEvents(macro.events, slot.events)) {
        case PlennMacroFit::TooLong:
            return tell_(kTooLong);
        case PlennMacroFit::Unplayable:
            return tell_(kUnplayable);
        case PlennMacroFit::Ok:
            break;
    }
    slot.SetName(macro.name);
    Edited();
}

void PlennMacroPanel::OnRename() {
    if (!slots_ || !name_) return;
    const std::u16string name = key_macro::FromUtf8(name_->GetText());
    if (key_macro::CheckMacroName(name) != key_macro::NameCheck::Ok) return tell_(kBadName);
    PlennMacroSlot& slot = (*slots_)[chosen_];
    // An unchanged name does not mark the slot as edited.
    if (slot.Name() == name) return;
    slot.SetName(name);
    Edited();
}

void PlennMacroPanel::OnClear() {
    if (!slots_) return;
    PlennMacroSlot& slot = (*slots_)[chosen_];
    // Clearing a slot that is already empty does not mark it.
    if (slot.IsEmpty()) return;
    slot = PlennMacroSlot{};
    Edited();
}

}  // namespace families
