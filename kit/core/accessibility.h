#pragma once
// What controls tell assistive technology (screen readers, UI automation)
// when they change. Interfaces exist only once an assistive technology has
// asked for them, so a control that has none pays one comparison here; focus
// and structure changes cost one more check of whether anything listens.

#include "kit/core/control_ui.h"

class QAccessibleEvent;

namespace kit::accessibility {

enum class Change {
    Name,      // text or tooltip
    Value,     // slider, progress, combo's choice
    Checked,   // options and check boxes
    Enabled,
    Shown,
    Hidden,
    Selected,  // rows, combo items, tab pages
    Expanded,  // tree nodes
};

// Counts changes of any tree's shape; interfaces rebuild their lists of
// children when it moved.
inline unsigned g_treeGeneration = 0;
inline void TreeChanged() { ++g_treeGeneration; }

void Announce(CControlUI& control, Change change);
inline void Changed(CControlUI& control, Change change) {
    if (control.GetAccessibleId() != 0) Announce(control, change);
}
// The control took the keyboard focus.
void FocusMoved(CControlUI& control);
// The control joined a tree an assistive technology already knows.
void Added(CControlUI& control);
// The control's subtree leaves its window (destroyed or detached): its
// interfaces go with it.
void Removed(CControlUI& subtree);
// Every resource text may read differently now (a language was loaded).
void TextsChanged();

// Where events go: Qt's bridge while an assistive technology listens. A
// sink set here receives them instead, listening or not (tests watch the
// events through it where no bridge exists); nullptr restores the bridge.
using EventSink = void (*)(QAccessibleEvent* event);
void SetEventSink(EventSink sink);

}  // namespace kit::accessibility
