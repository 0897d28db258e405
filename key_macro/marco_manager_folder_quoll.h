#pragma once
// MarcoMangerFolder_Quoll: a mouse page's macro section in the folder view
// (the Quoll page's, and under their suffix every other family's). The macro list is a tree: one node per macro file in the macro
// folder, the file's macros under it.

#include "key_macro/macro_manager_page.h"

class MarcoMangerFolder_Quoll : public key_macro::MacroManagerPage {
  public:
    // `suffix` names the family whose page holds this one ("Quoll", "Tarsel", ...).
    explicit MarcoMangerFolder_Quoll(key_macro::MacroPageServices services,
                                     key_macro::MacroLibrary& library = key_macro::MacroLibrary::Instance(),
                                     std::string_view suffix = "Quoll");

    std::string_view GetClass() const override { return className_; }

  protected:
    void BindList(kit::CControlUI* list) override;
    std::optional<Selection> Selected() const override;
    void ShowMacros(const std::optional<Selection>& selection) override;

  private:
    std::unique_ptr<kit::CTreeNodeUI> MakeNode(std::string_view text, std::string_view folderStyle) const;
    // The nodes of a file's macros, under its node.
    void AddMacroNodes(kit::CTreeNodeUI& fileNode, const std::u16string& file) const;

    const std::string className_;
    kit::CTreeViewUI* tree_ = nullptr;
    kit::CTreeNodeUI* template_ = nullptr;  // the layout's sample node, hidden
};
