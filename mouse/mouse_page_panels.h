#pragma once
// The panels every mouse page of the Quoll kind shows, as one set: section
// tabs, button labels and rapid fire, DPI levels, report rate, lighting,
// pointer settings and the file buttons, all under the family's suffix and
// over the page's context. A page builds the set, binds it to its layout,
// routes through it and asks it to show the model; what only one family has
// stays with that family's page.

#include <optional>
#include <string>
#include <vector>

#include "mouse/button_panel.h"
#include "mouse/dpi_panel.h"
#include "mouse/file_actions.h"
#include "mouse/lighting_panel.h"
#include "mouse/pointer_panel.h"
#include "mouse/quoll_page_context.h"
#include "mouse/report_rate_panel.h"
#include "mouse/section_tabs.h"

namespace mouse {

class MousePagePanels {
  public:
    struct Options {
        // The lighting options' names per mode number, without the suffix;
        // empty: the Quoll mice's seven effects.
        std::vector<std::string> lightingModeStems;
        // The reset buttons; none: "reset_data_<suffix>_N" raising the Quoll reset kinds.
        std::optional<FileActions::ResetButtons> resets;
        // What the light-strip and fire-key tabs show, where the page has them.
        std::function<void()> showStripEditor;
        std::function<void()> showFireKeys;
    };

    MousePagePanels(MousePageContext& context, const std::string& suffix,
                    FileActions::Services files, Options options);

    // Looks every panel's controls up; the key list ("profile_page_<suffix>")
    // gives the button count by its text or else by its rows.
    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);

    // Shows the whole model.
    void RefreshAll();
    // Labels of the current profile and its marking.
    void RefreshKeyLabels();
    // The mouse changed its profile (0-based) or DPI level (1-based) itself.
    void FollowDevice(int profile, int level);
    // The rapid-fire entry's edits carried into the model; the key slots to send.
    std::vector<KeySlotWrite> ApplyRapidFireEdit(int entry);
    // The page created a light-strip editor: a strip mouse's lighting tab opens it.
    void SetStripEditorPresent(bool present) { tabs_.SetStripEditorPresent(present); }

    SectionTabs& tabs() { return tabs_; }
    ButtonPanel& buttons() { return buttons_; }
    DpiPanel& dpi() { return dpi_; }
    ReportRatePanel& reportRate() { return reportRate_; }
    PointerPanel& pointer() { return pointer_; }

  private:
    MousePageContext& context_;
    const std::string suffix_;
    SectionTabs tabs_;
    DpiPanel dpi_;
    ReportRatePanel reportRate_;
    LightingPanel lighting_;
    ButtonPanel buttons_;
    PointerPanel pointer_;
    FileActions files_;
};

}  // namespace mouse
