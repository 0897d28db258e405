#pragma once
// Where a pop-up menu goes: at the requested point, moved back into the
// work area of its monitor when it would stick out below or to the right.

#include "kit/core/ui_types.h"

namespace shell {

// Top-left corner for a menu of `size` asked for at `requested`.
kit::UiPoint PlaceMenu(kit::UiPoint requested, kit::UiSize size, const kit::UiRect& workArea);

}  // namespace shell
