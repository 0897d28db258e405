/*
 * Picks the folder or the flat macro page from the layout's class name, switches the shared macro
 * library to that view, and builds the page over that library.
 */
#include "key_macro/macro_page_factory.h"

#include <string>

#include "key_macro/marco_manager_file_quoll.h"
#include "key_macro/marco_manager_folder_quoll.h"

namespace key_macro {

std::unique_ptr<MacroManagerPage> CreateMacroPage(std::string_view className,
                                                  std::string_view suffix,
                                                  MacroPageServices services) {
    // An empty suffix would let the bare prefixes match, so it is turned away before any
    // comparison.
    if (suffix.empty()) return nullptr;
    const std::string family(suffix);
    const bool folderView = kit::EqualsNoCase(className, "MacroSettingFolderPage_" + family);
    if (!folderView && !kit::EqualsNoCase(className, "MacroSettingFilePage_" + family))
        return nullptr;
    MacroLibrary& library = MacroLibrary::Instance();
    // The library is switched before the page is built, and each later page built here switches it
    // again.
    library.SetFolderView(folderView);
    if (folderView)
        return std::make_unique<MarcoMangerFolder_Quoll>(std::move(services), library, suffix);
    return std::make_unique<MarcoMangerFile_Quoll>(std::move(services), library, suffix);
}

}  // namespace key_macro
