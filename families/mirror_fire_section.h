#pragma once
// The fire-macro section of a Tarsel or Vimbra page: the shared fire-macro
// editor over the family's model, one record per preset. An accepted edit
// goes to the mouse as a write request naming the preset's records.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mouse/fire_macro_editor.h"
#include "mouse/quoll_page_context.h"

namespace families {

struct MirrorFireHooks {
    mouse::MousePageContext* context = nullptr;  // the page's model and colour picker
    std::string suffix;                               // "Tarsel"
    int presets = 0;                                  // the fire macros the family's mice hold
    // The records to send; the page raises its fire-macro write request.
    std::function<void(std::vector<int> records)> send;
};

// The section for "FireMacroSettingPage_<suffix>", nullptr for any other class name.
std::unique_ptr<mouse::FireMacroEditor> CreateMirrorFireSection(std::string_view className,
                                                                     MirrorFireHooks hooks);

}  // namespace families
