#pragma once
// The USB report rate: four options and four icons, one per rate code; the
// icon of the rate in use looks pressed. A new rate restarts the mouse.

#include <array>
#include <string>

#include "kit/ui_lib.h"
#include "mouse/quoll_page_context.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace mouse {

inline constexpr int kReportRates = 4;

class ReportRatePanel {
  public:
    ReportRatePanel(MousePageContext& context, std::string suffix);

    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);
    // Selects the option of the model's rate and marks its icon.
    void Refresh();
    // Icon `newIcon` (1..4) looks pressed, icon `oldIcon` (1..4) normal
    // again, -1 restores all four; 0 stands for none in either place.
    void Mark(int newIcon, int oldIcon);

  private:
    struct Icon {
        kit::CButtonUI* button = nullptr;
        std::string normal;
        std::string pushed;
    };
    void OnIconClicked(int k);
    void OnOptionSelected(int k);
    void Restore(int k);

    MousePageContext& context_;
    const std::string suffix_;
    std::array<kit::COptionUI*, kReportRates> options_{};
    std::array<Icon, kReportRates> icons_{};
    bool iconsComplete_ = false;
};

}  // namespace mouse
