#include "key_macro/marco_manager_file_quoll.h"

using namespace key_macro;

namespace {

constexpr std::string_view kLayoutFile = "XML\\MarcoManagerFile_Quoll.xml";

}  // namespace

MarcoMangerFile_Quoll::MarcoMangerFile_Quoll(MacroPageServices services, MacroLibrary& library)
    : MacroManagerPage(library, std::move(services), kLayoutFile, "Macro file page") {}

void MarcoMangerFile_Quoll::BindList(kit::CControlUI* list) {
    list_ = list ? static_cast<kit::CListUI*>(list->GetInterface("List")) : nullptr;
}

std::optional<MacroManagerPage::Selection> MarcoMangerFile_Quoll::Selected() const {
    if (!list_ || list_->GetCurSel() < 0) return std::nullopt;
    return Selection{{}, list_->GetCurSel()};
}

void MarcoMangerFile_Quoll::ShowMacros(const std::optional<Selection>& selection) {
    if (!list_) return;
    list_->RemoveAll();
    for (const MacroEntryPtr& macro : library_.Flat()) {
        auto row = std::make_unique<kit::CListLabelElementUI>();
        row->SetText(macro ? ToUtf8(macro->name) : std::string());
        list_->Add(std::move(row));
    }
    list_->SelectItem(selection ? selection->macro : -1, false, false);
}

std::optional<MacroManagerPage::Selection> MarcoMangerFile_Quoll::FindMacro(std::u16string_view name) const {
    const MacroList& macros = library_.Flat();
    for (std::size_t k = 0; k < macros.size(); ++k)
        if (macros[k] && macros[k]->name == name) return Selection{{}, static_cast<int>(k)};
    return std::nullopt;
}

const MacroEntry* MarcoMangerFile_Quoll::MacroAt(const Selection& selection) const {
    const MacroList& macros = library_.Flat();
    if (selection.macro < 0 || selection.macro >= static_cast<int>(macros.size())) return nullptr;
    return macros[static_cast<std::size_t>(selection.macro)].get();
}

MacroResult MarcoMangerFile_Quoll::NewMacro(const std::optional<Selection>&, std::u16string_view name) {
    return library_.NewFlatMacro(name);
}

MacroResult MarcoMangerFile_Quoll::Rename(const Selection& at, std::u16string_view name) {
    return library_.RenameFlatMacro(static_cast<std::size_t>(at.macro), name);
}

MacroResult MarcoMangerFile_Quoll::Delete(const Selection& at) {
    return library_.DeleteFlatMacro(static_cast<std::size_t>(at.macro));
}

MacroResult MarcoMangerFile_Quoll::SetEvents(const Selection& at, std::vector<std::uint8_t> events) {
    return library_.SetFlatEvents(static_cast<std::size_t>(at.macro), std::move(events));
}

MacroResult MarcoMangerFile_Quoll::Export(const Selection&, const std::string& path) {
    return library_.ExportFlat(path);
}

MacroResult MarcoMangerFile_Quoll::ExportSingle(const Selection& at, const std::string& path) {
    return library_.ExportFlatSingle(static_cast<std::size_t>(at.macro), path);
}

MacroResult MarcoMangerFile_Quoll::ImportSingle(const std::optional<Selection>&, const std::string& path) {
    return library_.ImportFlatSingle(path);
}
