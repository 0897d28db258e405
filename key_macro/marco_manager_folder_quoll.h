#pragma once
// MarcoMangerFolder_Quoll: the Quoll page's macro section in the folder
// view. The macro list is a tree: one node per macro file in the macro
// folder, the file's macros under it.

#include "key_macro/macro_manager_page.h"

class MarcoMangerFolder_Quoll : public key_macro::MacroManagerPage {
  public:
    explicit MarcoMangerFolder_Quoll(key_macro::MacroPageServices services,
                                     key_macro::MacroLibrary& library = key_macro::MacroLibrary::Instance());

    std::string_view GetClass() const override { return "MacroSettingFolderPage_Quoll"; }

  protected:
    void BindList(kit::CControlUI* list) override;
    std::optional<Selection> Selected() const override;
    void ShowMacros(const std::optional<Selection>& selection) override;
    std::optional<Selection> FindMacro(std::u16string_view name) const override;
    const key_macro::MacroEntry* MacroAt(const Selection& selection) const override;

    key_macro::MacroResult NewMacro(const std::optional<Selection>& at, std::u16string_view name) override;
    key_macro::MacroResult Rename(const Selection& at, std::u16string_view name) override;
    key_macro::MacroResult Delete(const Selection& at) override;
    key_macro::MacroResult SetEvents(const Selection& at, std::vector<std::uint8_t> events) override;
    key_macro::MacroResult Export(const Selection& at, const std::string& path) override;
    key_macro::MacroResult ExportSingle(const Selection& at, const std::string& path) override;
    key_macro::MacroResult ImportSingle(const std::optional<Selection>& at, const std::string& path) override;
    bool HasFiles() const override { return true; }
    key_macro::MacroResult NewFile(std::u16string_view name) override;
    key_macro::MacroResult Import(const std::string& path) override;

  private:
    std::unique_ptr<kit::CTreeNodeUI> MakeNode(std::string_view text, std::string_view folderStyle) const;

    kit::CTreeViewUI* tree_ = nullptr;
    kit::CTreeNodeUI* template_ = nullptr;  // the layout's sample node, hidden
};
