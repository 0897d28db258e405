#pragma once
// The page's section tabs (profiles, macros, performance, lighting, fire
// keys) over the tab layout that holds the sections, and the profile marking.

#include <array>
#include <string>

#include "kit/ui_lib.h"
#include "mouse/quoll_page_context.h"
#include "shell/control_lookup.h"
#include "shell/notify_router.h"

namespace mouse {

// Tab pages of the section switch, in layout order.
enum class Section : int { Buttons = 0, Macros = 1, Advanced = 2, Strip = 3, Lighting = 4, FireKeys = 5 };

class SectionTabs {
  public:
    // What a section tab click asks of the page beyond the tabs themselves.
    struct Actions {
        std::function<void()> refreshKeyLabels;  // labels, profile marking, buttons section
        std::function<void()> showStripEditor;   // refresh of the light-strip editor
        std::function<void()> showFireKeys;      // first show of the fire-key page
    };

    SectionTabs(MousePageContext& context, std::string suffix, Actions actions);

    // Looks the tabs up and copies their images and text colours.
    void Bind(shell::ControlLookup& lookup);
    void AddRoutes(shell::NotifyRouter& router);

    void ResetTabLabels();
    void Highlight(kit::CButtonUI* tab);
    void Select(Section section);
    // Marks the current profile (its tab, or in single-tab mode its option).
    void MarkProfile();
    // Shows the profile tabs the mouse's layout has: no third one beside a
    // light strip, where key table 2 does not exist.
    void ShowProfilesOf(int profileCount);
    bool HasStripEditor() const { return stripEditorPresent_; }
    void SetStripEditorPresent(bool present) { stripEditorPresent_ = present; }
    // The fire-key tab once bound; nullptr when the layout has none.
    kit::CButtonUI* FireKeysTab() const { return fireKeys_.button; }

  private:
    struct Tab {
        kit::CButtonUI* button = nullptr;
        std::string normal;
        std::string pushed;
    };
    void OnProfileTab(int profile);
    void OnSectionTab(Tab& tab, Section section);

    MousePageContext& context_;
    const std::string suffix_;
    Actions actions_;
    std::array<Tab, 3> profileTabs_{};
    Tab singleProfileTab_;
    Tab macros_, advanced_, lighting_, fireKeys_;
    std::array<kit::COptionUI*, 3> profileOptions_{};
    kit::CTabLayoutUI* switch_ = nullptr;
    kit::ARGB highlightText_ = 0xFFFFFFFFu;
    kit::ARGB normalText_ = 0xFFC4C8D2u;
    bool stripEditorPresent_ = false;
};

}  // namespace mouse
