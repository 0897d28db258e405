#pragma once
// The key assignment dialog on a Corvix mouse: it offers only what a
// three-byte Corvix assignment can say, over a Quoll-shaped view of the
// page's two key tables. The Corvix keeps no macros on its buttons, so the
// dialog uploads nothing.

#include "kit/ui_lib.h"
#include "mouse/mouse_model.h"

namespace families {

// Runs the dialog modally over `owner` on one button of the current table
// of `tables`; true when the slot may hold a new assignment. An assignment
// the dialog cannot show stays as it is unless the user picks another.
bool EditCorvixKey(kit::WindowHandle owner, mouse::KeySlot& slot, const mouse::MouseModel& tables);

}  // namespace families
