#pragma once
// The button assignment section: one label per button showing what it does
// in the current profile (a click opens the key assignment dialog), and the
// three rapid-fire entries that rapid-fire buttons refer to.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kit/ui_lib.h"
#include "mouse/quoll_page_context.h"
#include "mouse/quoll_sync.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace mouse {

// Rewrites the rapid-fire key slots of `entry` for a new shot count and
// interval and stores the entry; returns the slots to send. Slots whose
// interval is 0 keep their bytes.
std::vector<KeySlotWrite> ApplyRapidFireChange(MouseModel& model, int entry, int shots,
                                               int interval, bool continueOn);

class ButtonPanel {
  public:
    // The caption of a key slot, and the dialog that edits one (true when
    // confirmed). Until they are given, labels stay empty and clicks do nothing.
    using Caption = std::function<std::string(const KeySlot&)>;
    using EditKey = std::function<bool(KeySlot&)>;

    ButtonPanel(MousePageContext& context, std::string suffix);

    // `rapidFireRows`: the rapid-fire entries the layout has (a mouse with
    // its own fire key has none).
    void Bind(shell::ControlLookup& lookup, int keyCount, int rapidFireRows = kRapidFireEntries);
    void AddRoutes(shell::NotifyRouter& router);
    void SetCaption(Caption caption) { caption_ = std::move(caption); }
    void SetEditKey(EditKey edit) { editKey_ = std::move(edit); }

    void RefreshLabels();
    void RefreshRapidFire();

    // The entry's edits as the rapid-fire write takes them: shots, interval.
    std::pair<int, int> RapidFireInput(int entry) const;

  private:
    struct Key {
        kit::CButtonUI* label = nullptr;
        kit::CButtonUI* icon = nullptr;
    };
    struct RapidFireRow {
        kit::CEditUI* count = nullptr;
        kit::CEditUI* interval = nullptr;
        kit::COptionUI* keepFiring = nullptr;
    };

    void Hover(int n, bool enter);
    void OnKeyClicked(int n);
    void OnCountLeft(int e);
    void RequestRapidFireWrite(int e);

    MousePageContext& context_;
    const std::string suffix_;
    std::vector<Key> keys_;
    std::array<RapidFireRow, kRapidFireEntries> rows_{};
    Caption caption_;
    EditKey editKey_;
};

}  // namespace mouse
