#pragma once
// The mouse's built-in lighting: seven effects, all or half of the LEDs, the
// effect speed, and a preview of the chosen effect that plays while the
// pointer rests on it.

#include <string>
#include <vector>

#include "kit/ui_lib.h"
#include "mouse/quoll_page_context.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace mouse {

inline constexpr int kLightingModes = 7;

class LightingPanel {
  public:
    // The Quoll mice's seven effects.
    LightingPanel(MousePageContext& context, std::string suffix);
    // Another family's effects: the option name of each mode number, without
    // the suffix.
    LightingPanel(MousePageContext& context, std::string suffix,
                  std::vector<std::string> modeStems);

    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);
    void Refresh();

    // The preview picture of a mode's option (its name without the suffix).
    static std::string PreviewOf(std::string_view modeStem);

  private:
    void ShowPreview(int mode);
    void OnModeSelected(int mode);
    void OnExtentSelected(bool all);
    std::string Name(std::string_view stem) const { return std::string(stem) + suffix_; }

    MousePageContext& context_;
    const std::string suffix_;
    const std::vector<std::string> modeStems_;
    std::vector<kit::COptionUI*> modes_;
    kit::COptionUI* all_ = nullptr;
    kit::COptionUI* half_ = nullptr;
    kit::CSliderUI* speed_ = nullptr;
    kit::CGifAnimUI* preview_ = nullptr;
};

}  // namespace mouse
