#pragma once
// The keyboard page's macro panel: the keyboard's nine macro slots and, for
// the chosen slot, putting a macro of the program's macro files into it,
// renaming it and clearing it. The panel edits the page's copy of the slots;
// the page's write sends them. Slots that were never read from the keyboard
// cannot be edited: the write leaves the keyboard's own macros alone then.
//
// The keyboard's keys cannot start a macro (its key tables hold keyboard
// usages only), so the panel manages the slots and nothing else.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "families/plenn_macro_slot.h"
#include "key_macro/macro_entry.h"
#include "kit/ui_lib.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace families {

class PlennMacroPanel {
  public:
    // `tell`: shows the text of a language key to the user.
    PlennMacroPanel(std::optional<PlennMacroSlots>& slots,
                    std::function<void(const char* key)> tell);

    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);

    // The slots were read, or written: they are the keyboard's, nothing is edited.
    void MatchKeyboard();
    bool IsEdited(int slot) const { return edited_[static_cast<std::size_t>(slot)]; }
    int Chosen() const { return chosen_; }

    // The slot names, the chosen slot's controls and the library's macros.
    void Refresh();

  private:
    void ShowPanel(bool shown);
    void FillLibrary();
    void Choose(int slot);
    void OnPut();
    void OnRename();
    void OnClear();
    void Edited();

    std::optional<PlennMacroSlots>& slots_;
    std::function<void(const char*)> tell_;
    std::array<bool, kPlennMacroSlots> edited_{};
    int chosen_ = 0;
    // The macros the library chooser lists, by item index.
    std::vector<key_macro::MacroEntryPtr> library_;

    kit::COptionUI* toggle_ = nullptr;
    kit::CControlUI* panel_ = nullptr;
    kit::CControlUI* settings_ = nullptr;
    kit::CLabelUI* state_ = nullptr;
    std::array<kit::COptionUI*, kPlennMacroSlots> slotOptions_{};
    kit::CComboUI* libraryChooser_ = nullptr;
    kit::CEditUI* name_ = nullptr;
    std::vector<kit::CControlUI*> actions_;
};

}  // namespace families
