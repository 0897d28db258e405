#pragma once
// Where a fire-macro editor's records live and where an accepted edit goes:
// the Quoll mouse sends each edit to its library at once, the Tarsel and
// Vimbra pages hand it to their worker, the Corvix page stages it for its
// write button. Every record is shown as the Quoll mice keep it.

#include <optional>
#include <vector>

#include "mouse/mouse_model.h"

namespace mouse {

class FireMacroStore {
  public:
    virtual ~FireMacroStore() = default;

    // Presets the family has, at most FireMacroEditor::kMaxPresets.
    virtual int PresetCount() const = 0;
    // The records preset p edits, in segment order (at most three); empty
    // for a preset the family does not have.
    virtual std::vector<int> RecordsOf(int preset) const = 0;
    // Mice that show only the first segment of every preset.
    virtual bool FirstSegmentOnly() const { return false; }
    // The record as last read; nothing when the read did not bring it.
    virtual std::optional<FireMacro> Record(int index) const = 0;
    // An accepted edit: the preset's records, changed, in the order of `indices`.
    virtual void Accept(const std::vector<int>& indices, const std::vector<FireMacro>& records) = 0;
    // Whether the records carry X and Y adjustments (parameters 1 and 2).
    virtual bool HasAdjustments() const { return true; }
    // The language key of the line that says when an edit reaches the mouse.
    virtual const char* SendingNote() const { return "*702"; }  // at once
    // The keep-left flag, nullptr for families without one.
    virtual bool* KeepLeft() { return nullptr; }
};

}  // namespace mouse
