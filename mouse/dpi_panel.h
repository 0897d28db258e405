#pragma once
// The DPI levels: for each of the seven levels a slider (its step), a label
// with the DPI figure of that step, an option making it current and a colour
// swatch; and the drop-down of the level count.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui_lib.h"
#include "mouse/quoll_page_context.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace mouse {

// The DPI figures the slider steps stand for, from the layout's user data
// "400,800,...,": each piece before a comma, then as many "0" as there were
// figures, so that any step up to twice their number shows something.
std::vector<std::string> BuildDpiValueList(std::string_view userData);

class DpiPanel {
  public:
    DpiPanel(MousePageContext& context, std::string suffix);

    // Looks the controls up and builds the page's DPI value list; a mouse
    // that always uses its seven levels has no level count.
    void Bind(shell::ControlLookup& lookup, bool levelCount = true);
    void AddRoutes(shell::NotifyRouter& router);
    // Shows the model's levels, count and current level.
    void Refresh();

  private:
    struct Row {
        kit::COptionUI* check = nullptr;
        kit::CSliderUI* slider = nullptr;
        kit::CLabelUI* figure = nullptr;
        kit::CButtonUI* swatch = nullptr;
    };

    void ShowFigure(int level, int step);
    void EnableLevels(int count);
    void SelectCurrent();
    void OnValueChanged(int level);
    void OnSelected(int level);
    void OnCountChosen();
    void OnColourClicked(int level);
    std::string Name(std::string_view pattern) const;

    MousePageContext& context_;
    const std::string suffix_;
    std::array<Row, kDpiLevels> rows_{};
    kit::CComboUI* count_ = nullptr;
};

// 0xFF000000 + red * 65536 + green * 256 + blue.
kit::ARGB LevelColour(const DpiLevel& level);

}  // namespace mouse
