#pragma once
// The Tarsel mouse's page: three profiles, six lighting effects, and a
// restore that writes the default file of the button pressed.

#include "families/mirror_mouse_page.h"

class CDialogMouseTarselSetting : public families::MirrorMousePage {
  public:
    explicit CDialogMouseTarselSetting(kit::WindowHandle owner);
    // `api`: the family's entry points (the bound library's unless a test gives others).
    CDialogMouseTarselSetting(kit::WindowHandle owner, Services services,
                              const shell::TarselEntryPoints& api);

  protected:
    int DefaultFileOf(int code) const override;
    bool ReadsAgainAfter(int code) const override;
};
