#pragma once
// The transfers the Quoll, Tarsel and Vimbra mice share: key mode, macro
// list, rapid fire, key tables, fire macros, DPI levels and report rate,
// between a MouseModel and whichever family's entry points. Each family's
// sync adds the whole-device read, its lighting and what else it has. Runs
// where the sync runs (the worker, or the user-interface thread for an
// arrival); it never touches a control.

#include <vector>

#include "mouse/mouse_entry_points.h"
#include "mouse/mouse_model.h"

namespace mouse {

class MouseTransfers {
  public:
    explicit MouseTransfers(const MouseEntryPoints& api) : api_(api) {}

    // Initialisation with the family's IDs; 0 = opened.
    int Open(int vid, int pid, int optionFlag) const;

    // The key mode (current profile), kept when the mouse names no profile it has.
    void ReadKeyMode(MouseModel& model) const;
    void ReadDeviceMacros(MouseModel& model) const;
    void ReadRapidFire(MouseModel& model) const;
    bool ReadKeyTable(MouseModel& model, int profile, int keyCount) const;
    void ReadFireMacros(MouseModel& model, int count) const;
    bool ReadDpi(MouseModel& model) const;
    bool ReadReportRate(int& rate) const;

    bool WriteKeyMode(const MouseModel& model) const;
    // Current level and count, plus value and colour of `level` (1-based) unless it is -1.
    bool WriteDpi(int level, const MouseModel& model) const;
    bool WriteKey(const KeySlotWrite& write) const;
    // The slot of the current profile with that index; true when there is none.
    bool WriteCurrentKey(int slotIndex, const MouseModel& model) const;
    // The key slots the entry's change rewrote, then the entry.
    bool WriteRapidFire(int entry, const std::vector<KeySlotWrite>& slots,
                        const MouseModel& model) const;
    bool WriteReportRate(const MouseModel& model) const;
    // The fire macros of those indices, in order; false when one is not in the model.
    bool WriteFireMacros(const std::vector<int>& indices, const MouseModel& model) const;

  private:
    const MouseEntryPoints api_;
};

}  // namespace mouse
