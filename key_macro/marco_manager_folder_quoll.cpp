/*
 * Shows a macro page's folder view as a tree. There is one top-level node per macro file in
 * library_.Folder(), and that file's macros become its children only when the node is first
 * opened. BindList finds the layout's sample node and keeps it as template_; MakeNode copies its
 * height and styles, and ShowMacros never removes it. A Selection carries the file's name and the
 * macro's index in that file, or -1 when a file node itself is chosen.
 */
#include "key_macro/marco_manager_folder_quoll.h"

using namespace key_macro;

namespace {

constexpr std::string_view kLayoutFile = "XML\\MarcoManagerFolder_Quoll.xml";

}  // namespace

MarcoMangerFolder_Quoll::MarcoMangerFolder_Quoll(MacroPageServices services, MacroLibrary& library,
                                                 std::string_view suffix)
    : MacroManagerPage(library, std::move(services), kLayoutFile, "Macro folder page", true, suffix),
      className_("MacroSettingFolderPage_" + std::string(suffix)) {}

void MarcoMangerFolder_Quoll::BindList(kit::CControlUI* list) {
    // A control without the "TreeView" interface leaves tree_ null, and the other methods then do
    // nothing.
    tree_ = list ? static_cast<kit::CTreeViewUI*>(list->GetInterface("TreeView")) : nullptr;
    if (!tree_) return;
    // The sample is found by name among the tree's nodes; if several match the last one wins, and
    // if none match template_ keeps its earlier value.
    const std::string sample = Named("Marco_Info_list_sample");
    for (int i = 0; i < tree_->GetCount(); ++i)
        if (kit::CTreeNodeUI* node = tree_->GetNode(i); node && node->GetName() == sample)
            template_ = node;
}

std::unique_ptr<kit::CTreeNodeUI> MarcoMangerFolder_Quoll::MakeNode(std::string_view text,
                                                                     std::string_view folderStyle) const {
    auto node = std::make_unique<kit::CTreeNodeUI>();
    // New nodes look like the layout's sample node.
    if (template_) {
        // Height and item style come only with a sample, while the folder style below applies
        // either way; an empty style list sets nothing.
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
    // The hidden sample node never counts as a choice.
    if (!node || node == template_) return std::nullopt;
    // A child node is a macro, so its parent's text names the file and its child index is the
    // macro's place there. A top-level node is a file with macro -1.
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
        const std::u16string file = MacroLibrary::BaseName(key);
        auto node = MakeNode(ToUtf8(file), "filename_folder_style");
        // A big folder holds tens of thousands of macros: a file's nodes are
        // made when it is first opened, not all at start-up.
        if (!macros.empty())
            node->SetChildrenOnDemand([this, file](kit::CTreeNodeUI& fileNode) { AddMacroNodes(fileNode, file); });
        // Only the file of the choice is open; the others stay folded.
        const bool open = selection && selection->file == file;
        node->SetExpanded(open);
        // A macro index picks that child of the opened file, and -1 picks the file node itself.
        if (open) chosen = selection->macro < 0 ? node.get() : node->GetChildNode(selection->macro);
        tree_->Add(std::move(node));
    }
    // Cleared first so that no old row stays selected when nothing is chosen; the chosen node's
    // row is looked up only after every file node is in the tree.
    tree_->SelectItem(-1, false, false);
    if (chosen) tree_->SelectItem(tree_->GetRowIndex(chosen), false, false);
}

void MarcoMangerFolder_Quoll::AddMacroNodes(kit::CTreeNodeUI& fileNode, const std::u16string& file) const {
    // The file's list is read when the node opens, not when ShowMacros ran; an unknown file adds
    // nothing. Null macros still get empty-text nodes so child indices match list positions.
    if (const MacroList* macros = library_.File(file))
        for (const auto& macro : *macros)
            fileNode.AddChildNode(MakeNode(macro ? ToUtf8(macro->name) : std::string(), "macroname_folder_style"));
}
