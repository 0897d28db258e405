#include "key_macro/macro_page_factory.h"

namespace key_macro {

std::unique_ptr<MacroManagerPage> CreateMacroPage(std::string_view, std::string_view, MacroPageServices) {
    return nullptr;  // the family pages' macro sections come next
}

}  // namespace key_macro
