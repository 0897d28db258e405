#pragma once
// The key assignment dialog on a Tarsel or Vimbra mouse: the dialog works on
// the Quoll model and table shapes, so it gets a Quoll-shaped view of the
// family's model and the family's shared entry points, and what it changed
// (key tables, the mouse's macros) is taken back into the family's model.

#include "families/mirror_model.h"
#include "kit/ui_lib.h"
#include "mouse/mouse_entry_points.h"

namespace families {

// Runs the dialog modally over `owner` on one button's slot; true when the
// slot may hold a new assignment.
bool EditMirrorKey(kit::WindowHandle owner, mouse::KeySlot& slot, MirrorModel& model,
                   const mouse::MouseEntryPoints& api);

}  // namespace families
