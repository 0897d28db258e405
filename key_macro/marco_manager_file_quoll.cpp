/*
 * Shows a macro page's flat view: a plain list with one row per macro in library_.Flat(), where a
 * selection is only a row index. BindList takes the list control, ShowMacros rebuilds the rows and
 * Selected reads the chosen row back for the MacroManagerPage base.
 */
#include "key_macro/marco_manager_file_quoll.h"

using namespace key_macro;

namespace {

constexpr std::string_view kLayoutFile = "XML\\MarcoManagerFile_Quoll.xml";

}  // namespace

MarcoMangerFile_Quoll::MarcoMangerFile_Quoll(MacroPageServices services, MacroLibrary& library,
                                             std::string_view suffix)
    : MacroManagerPage(library, std::move(services), kLayoutFile, "Macro file page", false, suffix),
      className_("MacroSettingFilePage_" + std::string(suffix)) {}

void MarcoMangerFile_Quoll::BindList(kit::CControlUI* list) {
    // Null when the control has no "List" interface; every other method then does nothing or
    // reports no selection.
    list_ = list ? static_cast<kit::CListUI*>(list->GetInterface("List")) : nullptr;
}

std::optional<MacroManagerPage::Selection> MarcoMangerFile_Quoll::Selected() const {
    if (!list_ || list_->GetCurSel() < 0) return std::nullopt;
    // The file part stays empty because this view has no files.
    return Selection{{}, list_->GetCurSel()};
}

void MarcoMangerFile_Quoll::ShowMacros(const std::optional<Selection>& selection) {
    if (!list_) return;
    list_->RemoveAll();
    // Null entries still get an empty row, so row numbers keep matching positions in Flat().
    for (const MacroEntryPtr& macro : library_.Flat()) {
        auto row = std::make_unique<kit::CListLabelElementUI>();
        row->SetText(macro ? ToUtf8(macro->name) : std::string());
        list_->Add(std::move(row));
    }
    // Without a selection, -1 clears any highlighted row.
    list_->SelectItem(selection ? selection->macro : -1, false, false);
}

