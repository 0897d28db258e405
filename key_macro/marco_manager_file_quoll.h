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

  private:
    kit::CListUI* list_ = nullptr;
};
