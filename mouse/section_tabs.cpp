/*
 * Binds the profile tabs, an optional single profile tab with its per-profile options, the four
 * section tabs and the tab layout behind them. It copies each tab's images and the text colours,
 * so a click can reset every tab to its resting look and then highlight the one clicked. The
 * Section value picks the layout page. A profile change sets model.currentProfile, runs
 * refreshKeyLabels and requests WRITE_PROFILE. Single-tab mode is decided in Bind and kept in
 * context_.state.singleProfileTab, where MarkProfile and ShowProfilesOf read it.
 */
#include "mouse/section_tabs.h"

#include "mouse/quoll_write_kind.h"

namespace mouse {
namespace {
// Font indices for a resting tab and a highlighted tab, as passed to SetFont.
constexpr int kNormalTabFont = 3;
constexpr int kHighlightTabFont = 4;
}  // namespace

SectionTabs::SectionTabs(MousePageContext& context, std::string suffix, Actions actions)
    : context_(context), suffix_(std::move(suffix)), actions_(std::move(actions)) {}

void SectionTabs::Bind(shell::ControlLookup& lookup) {
    auto bind = [&](Tab& tab, const std::string& name, bool expected) {
        // A required tab goes through Find and an optional one through FindOptional; without a
        // button the tab keeps empty images.
        tab.button = expected ? lookup.Find<kit::CButtonUI>(name, "Button")
                              : lookup.FindOptional<kit::CButtonUI>(name, "Button");
        if (!tab.button) return;
        tab.normal = tab.button->GetNormalImage();
        tab.pushed = tab.button->GetPushedImage();
    };
    bind(singleProfileTab_, "profile_" + suffix_, false);
    // Must be decided before the loop: the numbered profile tabs are required only when single-tab
    // mode is off.
    context_.state.singleProfileTab = singleProfileTab_.button && singleProfileTab_.button->IsVisible();
    for (int p = 0; p < 3; ++p) {
        bind(profileTabs_[static_cast<std::size_t>(p)],
             "profile" + std::to_string(p + 1) + "_" + suffix_, !context_.state.singleProfileTab);
        profileOptions_[static_cast<std::size_t>(p)] = lookup.FindOptional<kit::COptionUI>(
            "option_profile" + std::to_string(p + 1) + "_" + suffix_, "Option");
    }
    bind(macros_, "marco_manager_" + suffix_, true);
    bind(advanced_, "advanced_Settings_" + suffix_, true);
    bind(lighting_, "led_Settings_" + suffix_, true);
    bind(fireKeys_, "fire_macro_Settings_" + suffix_, true);
    switch_ = lookup.Find<kit::CTabLayoutUI>("Setting_switch_" + suffix_, "TabLayout");
    // The colours come from the first profile tab; when it is absent, as in single-tab mode, the
    // defaults from the header stay.
    if (kit::CButtonUI* first = profileTabs_[0].button) {
        highlightText_ = first->GetPushedTextColor();
        normalText_ = first->GetTextColor();
    }
}

void SectionTabs::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    router.Add(kit::DUI_MSGTYPE_CLICK, "profile%d_" + suffix_,
               [this](TNotifyUI&, int n) { OnProfileTab(n - 1); }, 1, 3);
    // The single profile tab gets only its pushed image, not the font and colour that Highlight
    // also sets.
    router.Add(kit::DUI_MSGTYPE_CLICK, "profile_" + suffix_, [this](TNotifyUI&, int) {
        Select(Section::Buttons);
        if (actions_.refreshKeyLabels) actions_.refreshKeyLabels();
        ResetTabLabels();
        if (singleProfileTab_.button) singleProfileTab_.button->SetNormalImage(singleProfileTab_.pushed);
    });
    router.Add(kit::DUI_MSGTYPE_CLICK, "marco_manager_" + suffix_,
               [this](TNotifyUI&, int) { OnSectionTab(macros_, Section::Macros); });
    router.Add(kit::DUI_MSGTYPE_CLICK, "advanced_Settings_" + suffix_,
               [this](TNotifyUI&, int) { OnSectionTab(advanced_, Section::Advanced); });
    router.Add(kit::DUI_MSGTYPE_CLICK, "led_Settings_" + suffix_, [this](TNotifyUI&, int) {
        // Without the light-strip editor a strip mouse shows the built-in
        // effects, whose mode it takes.
        const bool strip = context_.model.HasLightStrip() && stripEditorPresent_;
        OnSectionTab(lighting_, strip ? Section::Strip : Section::Lighting);
        if (strip && actions_.showStripEditor) actions_.showStripEditor();
    });
    router.Add(kit::DUI_MSGTYPE_CLICK, "fire_macro_Settings_" + suffix_, [this](TNotifyUI&, int) {
        OnSectionTab(fireKeys_, Section::FireKeys);
        if (actions_.showFireKeys) actions_.showFireKeys();
    });
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, "option_profile%d_" + suffix_,
               [this](TNotifyUI& msg, int n) {
                   // The option losing its selection reports too; only the one now selected acts.
                   if (!static_cast<kit::COptionUI*>(msg.pSender)->IsSelected()) return;
                   // Profiles the mouse lacks are ignored: with two profiles, option 3 gives index
                   // 2, which is not below 2, so nothing happens.
                   if (n - 1 >= context_.model.ProfileCount()) return;
                   context_.model.currentProfile = n - 1;
                   if (actions_.refreshKeyLabels) actions_.refreshKeyLabels();
                   context_.requestWrite(WRITE_PROFILE);
               },
               1, 3);
}

void SectionTabs::ResetTabLabels() {
    // Every tab goes back to its own resting image, font and colour; a missing button is skipped.
    for (Tab* tab : {&profileTabs_[0], &profileTabs_[1], &profileTabs_[2], &singleProfileTab_,
                     &macros_, &advanced_, &lighting_, &fireKeys_}) {
        if (!tab->button) continue;
        tab->button->SetNormalImage(tab->normal);
        tab->button->SetFont(kNormalTabFont);
        tab->button->SetTextColor(normalText_);
    }
}

void SectionTabs::Highlight(kit::CButtonUI* button) {
    if (!button) return;
    for (Tab* tab : {&profileTabs_[0], &profileTabs_[1], &profileTabs_[2], &singleProfileTab_,
                     &macros_, &advanced_, &lighting_, &fireKeys_}) {
        // The tab is found by its button pointer; a null button already returned above.
        if (tab->button != button) continue;
        button->SetNormalImage(tab->pushed);
        button->SetFont(kHighlightTabFont);
        button->SetTextColor(highlightText_);
    }
}

void SectionTabs::Select(Section section) {
    // The enum value is the page index, so the layout's page order must match Section.
    if (switch_) switch_->SelectItem(static_cast<int>(section));
}

void SectionTabs::MarkProfile() {
    const int profile = context_.model.currentProfile;
    if (context_.state.singleProfileTab) {
        Highlight(singleProfileTab_.button);
        // In single-tab mode that tab is highlighted whatever the profile, and the profile shows
        // only through its option.
        if (profile >= 0 && profile < 3)
            if (kit::COptionUI* option = profileOptions_[static_cast<std::size_t>(profile)])
                option->Selected(true, false);
    } else if (profile >= 0 && profile < 3) {
        Highlight(profileTabs_[static_cast<std::size_t>(profile)].button);
    }
    // Marking a profile always brings back the buttons section.
    Select(Section::Buttons);
}

void SectionTabs::ShowProfilesOf(int profileCount) {
    for (int p = 0; p < 3; ++p) {
        // In single-tab mode the numbered tabs are left as they are. With a count of 2, tab 3 is
        // hidden and option 3 disabled.
        if (kit::CButtonUI* tab = profileTabs_[static_cast<std::size_t>(p)].button;
            tab && !context_.state.singleProfileTab)
            tab->SetVisible(p < profileCount);
        if (kit::COptionUI* option = profileOptions_[static_cast<std::size_t>(p)])
            option->SetEnabled(p < profileCount);
    }
}

void SectionTabs::OnProfileTab(int profile) {
    // profile is 0-based; an index outside the mouse's count is ignored.
    if (profile >= context_.model.ProfileCount()) return;
    Select(Section::Buttons);
    // The model changes before refreshKeyLabels runs, since that refresh reads the current
    // profile; the write is requested last.
    context_.model.currentProfile = profile;
    if (actions_.refreshKeyLabels) actions_.refreshKeyLabels();
    ResetTabLabels();
    Highlight(profileTabs_[static_cast<std::size_t>(profile)].button);
    context_.requestWrite(WRITE_PROFILE);
}

void SectionTabs::OnSectionTab(Tab& tab, Section section) {
    // Every tab is reset first, so only the clicked tab ends up highlighted.
    ResetTabLabels();
    Highlight(tab.button);
    Select(section);
}

}  // namespace mouse
