#pragma once
// The Vimbra mouse's own switches: which buttons, held together with the
// fire button, change the lighting or the effect (the two combo keys of the
// library, four switches each), and the random effect change with its time.

#include <array>

#include "kit/ui_lib.h"
#include "mouse/quoll_page_context.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace families {

// Combo switch n (0..7) is byte n % 4 of combo key n / 4.
inline constexpr int kComboSwitches = 8;
// The random effect time is shown in seconds; the mouse keeps milliseconds
// in 16 bits.
inline constexpr int kRandomSecondsMin = 1;
inline constexpr int kRandomSecondsMax = 65;
inline constexpr int kMillisecondsPerSecond = 1000;

class VimbraComboPanel {
  public:
    explicit VimbraComboPanel(mouse::MousePageContext& context) : context_(context) {}

    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);
    void Refresh();

  private:
    void OnSwitch(int n);
    void OnRandomTime();

    mouse::MousePageContext& context_;
    std::array<kit::COptionUI*, kComboSwitches> switches_{};
    kit::COptionUI* randomOn_ = nullptr;
    kit::CEditUI* randomSeconds_ = nullptr;
};

}  // namespace families
