#pragma once
// How the builder creates and adds the kit's own controls. Private to the kit.

#include <memory>

#include "kit/core/control_ui.h"

namespace kit {

// Adds a control built from a child element to its parent element's
// control; false when the parent takes no children.
bool AddParsedChild(CControlUI* parent, std::unique_ptr<CControlUI> child);

}  // namespace kit
