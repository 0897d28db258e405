#pragma once
// MarcoMangerFile_Quoll: the Quoll page's macro section in the flat view:
// one list of macros, all kept in the single flat macro file.

#include "key_macro/macro_manager_page.h"

class MarcoMangerFile_Quoll : public key_macro::MacroManagerPage {
  public:
    explicit MarcoMangerFile_Quoll(key_macro::MacroPageServices services,
                                   key_macro::MacroLibrary& library = key_macro::MacroLibrary::Instance());

    std::string_view GetClass() const override { return "MacroSettingFilePage_Quoll"; }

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

  private:
    kit::CListUI* list_ = nullptr;
};
