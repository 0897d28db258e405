#pragma once
// MarcoMangerFile_Quoll: a mouse page's macro section in the flat view:
// one list of macros, all kept in the single flat macro file.

#include "key_macro/macro_manager_page.h"

class MarcoMangerFile_Quoll : public key_macro::MacroManagerPage {
  public:
    // `suffix` names the family whose page holds this one ("Quoll", "Tarsel", ...).
    explicit MarcoMangerFile_Quoll(key_macro::MacroPageServices services,
                                   key_macro::MacroLibrary& library = key_macro::MacroLibrary::Instance(),
                                   std::string_view suffix = "Quoll");

    std::string_view GetClass() const override { return className_; }

  protected:
    void BindList(kit::CControlUI* list) override;
    std::optional<Selection> Selected() const override;
    void ShowMacros(const std::optional<Selection>& selection) override;

  private:
    const std::string className_;
    kit::CListUI* list_ = nullptr;
};
