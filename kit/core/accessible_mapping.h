#pragma once
// How a window's control tree looks to assistive technology: which controls
// are objects of their own, in what role, under which name, with which
// children. Private to the kit.

#include <QAccessible>
#include <QString>
#include <vector>

#include "kit/core/control_ui.h"

namespace kit::accessibility {

// Layout-only containers and unnamed decorations are no objects: their
// children belong to the nearest ancestor that is one.
bool IsExposed(CControlUI& control);
QAccessible::Role RoleOf(CControlUI& control);
// The visible text, or the tooltip when the text is missing or only a
// symbol ("✕" on a close button).
QString NameOf(CControlUI& control);
// The object that stands for control: itself, its nearest exposed ancestor,
// or the tree node whose inner parts it is.
CControlUI* ObjectFor(CControlUI& control);
// Nearest exposed ancestor; nullptr when the window itself is the parent.
CControlUI* ExposedParent(CControlUI& control);
// Accessible children in layout order.
std::vector<CControlUI*> ExposedChildren(CControlUI& control);
// Accessible children of the window whose root control this is.
std::vector<CControlUI*> WindowChildren(CControlUI& root);

}  // namespace kit::accessibility
