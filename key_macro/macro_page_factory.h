#pragma once
// The macro pages the mouse pages' layouts name, one pair per family: the
// same pages and layouts under the family's suffix.

#include <memory>
#include <string_view>

#include "key_macro/macro_manager_page.h"
#include "key_macro/macro_page_services.h"

namespace key_macro {

// "MacroSettingFolderPage_<suffix>" builds the folder view and
// "MacroSettingFilePage_<suffix>" the flat one (class names compare without
// regard to case); any other name gives nullptr. The program-wide macro
// library is switched to the view the page shows.
std::unique_ptr<MacroManagerPage> CreateMacroPage(std::string_view className, std::string_view suffix,
                                                  MacroPageServices services);

}  // namespace key_macro
