#pragma once
// What only the Corvix pages show: the LED on/off, its effects, brightness,
// effect speed and light sliders, the four lighting switches, the key press
// types, the single fire key and the write button. Every edit stages its
// group at once; the write button commits. In driver mode the mouse keeps no
// brightness, switches or press types: those controls are not looked for.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "families/corvix_link.h"
#include "families/corvix_model.h"
#include "kit/ui_lib.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace families {

class CorvixSettingsPanel {
  public:
    struct Hooks {
        std::function<void(CorvixLink::Group)> stage;
        std::function<void()> commit;
    };

    CorvixSettingsPanel(CorvixModel& model, std::string suffix, bool driverMode, Hooks hooks);

    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);
    // Shows the model without raising events.
    void Refresh();

  private:
    std::string Name(const std::string& stem) const { return stem + suffix_; }
    void Stage(CorvixLink::Group group);
    void OnFireEdit();

    CorvixModel& model_;
    const std::string suffix_;
    const bool driverMode_;
    Hooks hooks_;
    std::array<kit::COptionUI*, 2> ledStatus_{};  // on, off
    std::vector<kit::COptionUI*> ledModes_;
    std::array<kit::COptionUI*, 2> brightness_{};  // all, half
    kit::CSliderUI* speed_ = nullptr;
    kit::CSliderUI* light_ = nullptr;
    kit::CLabelUI* speedDisplay_ = nullptr;
    kit::CLabelUI* lightDisplay_ = nullptr;
    std::array<kit::COptionUI*, kCorvixSwitches> switches_{};
    std::array<kit::COptionUI*, kCorvixPressTypes> pressTypes_{};
    kit::CEditUI* fireCount_ = nullptr;
    kit::CEditUI* fireTime_ = nullptr;
    kit::COptionUI* fireContinue_ = nullptr;
};

}  // namespace families
