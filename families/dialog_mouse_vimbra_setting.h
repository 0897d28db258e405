#pragma once
// The Vimbra mouse's page: two profiles, seven lighting effects (one of them
// "RGB", which the library takes with its own flag), the combo keys and the
// random effect time.

#include "families/mirror_mouse_page.h"
#include "families/vimbra_combo_panel.h"

class CDialogMouseVimbraSetting : public families::MirrorMousePage {
  public:
    explicit CDialogMouseVimbraSetting(kit::WindowHandle owner);
    // `api`: the family's entry points (the bound library's unless a test gives others).
    CDialogMouseVimbraSetting(kit::WindowHandle owner, Services services,
                              const shell::VimbraEntryPoints& api);
    ~CDialogMouseVimbraSetting() override;

  protected:
    void BindExtras(shell::ControlLookup& lookup) override;
    void AddExtraRoutes(shell::NotifyRouter& router) override;
    void RefreshExtras() override;
    int DefaultFileOf(int code) const override;
    bool ReadsAgainAfter(int code) const override;

  private:
    families::VimbraComboPanel combos_;
};
