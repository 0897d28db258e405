#include "key_macro/marco_manager_folder_quoll.h"

using namespace key_macro;

namespace {

constexpr std::string_view kLayoutFile = "XML\\MarcoManagerFolder_Quoll.xml";
constexpr std::string_view kTemplateNode = "Marco_Info_list_sample_Quoll";
constexpr std::u16string_view kHex = u".hex";

std::u16string BaseName(const std::u16string& key) {
    return key.size() > kHex.size() ? key.substr(0, key.size() - kHex.size()) : key;
}

}  // namespace

MarcoMangerFolder_Quoll::MarcoMangerFolder_Quoll(MacroPageServices services, MacroLibrary& library)
    : MacroManagerPage(library, std::move(services), kLayoutFile, "Macro folder page") {}

void MarcoMangerFolder_Quoll::BindList(kit::CControlUI* list) {
    tree_ = list ? static_cast<kit::CTreeViewUI*>(list->GetInterface("TreeView")) : nullptr;
    if (!tree_) return;
    for (int i = 0; i < tree_->GetCount(); ++i)
        if (kit::CTreeNodeUI* node = tree_->GetNode(i); node && node->GetName() == kTemplateNode)
            template_ = node;
}

std::unique_ptr<kit::CTreeNodeUI> MarcoMangerFolder_Quoll::MakeNode(std::string_view text,
                                                                     std::string_view folderStyle) const {
    auto node = std::make_unique<kit::CTreeNodeUI>();
    // New nodes look like the layout's sample node.
    if (template_) {
        node->SetFixedHeight(template_->GetFixedHeight());
        if (m_manager)
            if (const std::string item = m_manager->GetDefaultAttributeList("macro_item_style"); !item.empty())
                node->SetAttribute("itemattr", item);
    }
    if (m_manager)
        if (const std::string style = m_manager->GetDefaultAttributeList(folderStyle); !style.empty())
            node->SetAttribute("folderattr", style);
    node->SetItemText(text);
    return node;
}

std::optional<MacroManagerPage::Selection> MarcoMangerFolder_Quoll::Selected() const {
    if (!tree_ || tree_->GetCurSel() < 0) return std::nullopt;
    kit::CTreeNodeUI* node = tree_->GetNode(tree_->GetCurSel());
    if (!node || node == template_) return std::nullopt;
    if (kit::CTreeNodeUI* file = node->GetParentNode())
        return Selection{FromUtf8(file->GetItemText()), file->GetChildIndex(node)};
    return Selection{FromUtf8(node->GetItemText()), -1};
}

void MarcoMangerFolder_Quoll::ShowMacros(const std::optional<Selection>& selection) {
    if (!tree_) return;
    // The sample node stays; everything else is built again.
    for (int i = tree_->GetCount() - 1; i >= 0; --i)
        if (kit::CTreeNodeUI* node = tree_->GetNode(i); node && node != template_ && !node->GetParentNode())
            tree_->Remove(node);
    kit::CTreeNodeUI* chosen = nullptr;
    for (const auto& [key, macros] : library_.Folder()) {
        const std::u16string file = BaseName(key);
        auto node = MakeNode(ToUtf8(file), "filename_folder_style");
        kit::CTreeNodeUI* fileNode = node.get();
        for (std::size_t k = 0; k < macros.size(); ++k) {
            kit::CTreeNodeUI* macroNode =
                fileNode->AddChildNode(MakeNode(macros[k] ? ToUtf8(macros[k]->name) : std::string(), "macroname_folder_style"));
            if (selection && selection->file == file && selection->macro == static_cast<int>(k)) chosen = macroNode;
        }
        // Only the file of the choice is open; the others stay folded.
        fileNode->SetExpanded(selection && selection->file == file);
        if (selection && selection->file == file && selection->macro < 0) chosen = fileNode;
        tree_->Add(std::move(node));
    }
    tree_->SelectItem(-1, false, false);
    if (chosen)
        for (int i = 0; i < tree_->GetCount(); ++i)
            if (tree_->GetNode(i) == chosen) tree_->SelectItem(i, false, false);
}

std::optional<MacroManagerPage::Selection> MarcoMangerFolder_Quoll::FindMacro(std::u16string_view name) const {
    const std::u16string file = library_.FileOfMacro(name);
    const MacroList* macros = library_.File(file);
    if (!macros) return std::nullopt;
    for (std::size_t k = 0; k < macros->size(); ++k)
        if ((*macros)[k] && (*macros)[k]->name == name) return Selection{file, static_cast<int>(k)};
    return std::nullopt;
}

const MacroEntry* MarcoMangerFolder_Quoll::MacroAt(const Selection& selection) const {
    const MacroList* macros = library_.File(selection.file);
    if (!macros || selection.macro < 0 || selection.macro >= static_cast<int>(macros->size())) return nullptr;
    return (*macros)[static_cast<std::size_t>(selection.macro)].get();
}

MacroResult MarcoMangerFolder_Quoll::NewMacro(const std::optional<Selection>& at, std::u16string_view name) {
    return at ? library_.NewMacro(at->file, name) : MacroResult::NotFound;
}

MacroResult MarcoMangerFolder_Quoll::Rename(const Selection& at, std::u16string_view name) {
    if (at.macro < 0) return library_.RenameFile(at.file, name);
    return library_.RenameMacro(at.file, static_cast<std::size_t>(at.macro), name);
}

MacroResult MarcoMangerFolder_Quoll::Delete(const Selection& at) {
    if (at.macro < 0) return library_.DeleteFile(at.file);
    return library_.DeleteMacro(at.file, static_cast<std::size_t>(at.macro));
}

MacroResult MarcoMangerFolder_Quoll::SetEvents(const Selection& at, std::vector<std::uint8_t> events) {
    if (at.macro < 0) return MacroResult::NotFound;
    return library_.SetEvents(at.file, static_cast<std::size_t>(at.macro), std::move(events));
}

MacroResult MarcoMangerFolder_Quoll::Export(const Selection& at, const std::string& path) {
    return library_.ExportFile(at.file, path);
}

MacroResult MarcoMangerFolder_Quoll::ExportSingle(const Selection& at, const std::string& path) {
    return library_.ExportSingle(at.file, static_cast<std::size_t>(at.macro), path);
}

MacroResult MarcoMangerFolder_Quoll::ImportSingle(const std::optional<Selection>& at, const std::string& path) {
    return at ? library_.ImportSingle(at->file, path) : MacroResult::NotFound;
}

MacroResult MarcoMangerFolder_Quoll::NewFile(std::u16string_view name) { return library_.NewFile(name); }

MacroResult MarcoMangerFolder_Quoll::Import(const std::string& path) { return library_.ImportFile(path); }
