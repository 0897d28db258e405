#pragma once
// The desktop's pointer settings beside the mouse's own: pointer speed,
// enhanced precision, double-click speed and wheel lines (or one screen per
// notch), with a button for the program's defaults. The values are the
// program-wide ones every device page shares.

#include <string>

#include "kit/ui_lib.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace mouse {

class PointerPanel {
  public:
    explicit PointerPanel(std::string suffix);

    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);
    // Shows the values; changes neither them nor the desktop.
    void Refresh();

  private:
    void Changed();

    const std::string suffix_;
    kit::CSliderUI* speed_ = nullptr;
    kit::CSliderUI* doubleClick_ = nullptr;
    kit::CSliderUI* wheelLines_ = nullptr;
    kit::COptionUI* precision_ = nullptr;
    kit::COptionUI* oneScreen_ = nullptr;
    kit::CControlUI* hint_ = nullptr;
};

}  // namespace mouse
