/*
 * Builds the shared mouse-page panels under one suffix and drives them as a set. The constructor
 * hands each panel the context and suffix. Bind reads the button count from the key list before
 * the button panel binds, and AddRoutes registers each panel's handlers. The refresh methods push
 * the model into the panels. FollowDevice tracks changes the mouse made itself, and
 * ApplyRapidFireEdit turns rapid-fire inputs into model changes plus the key slots to send.
 */
#include "mouse/mouse_page_panels.h"

#include <charconv>

namespace mouse {
namespace {

// Empty stems choose the constructor without a stem list, so the panel keeps its own mode names.
LightingPanel MakeLighting(MousePageContext& context, const std::string& suffix,
                           std::vector<std::string> stems) {
    if (stems.empty()) return LightingPanel(context, suffix);
    return LightingPanel(context, suffix, std::move(stems));
}

// Without reset buttons the three-argument constructor is used, leaving the reset controls to
// FileActions.
FileActions MakeFiles(MousePageContext& context, const std::string& suffix,
                      FileActions::Services services,
                      std::optional<FileActions::ResetButtons> resets) {
    if (!resets) return FileActions(context, suffix, std::move(services));
    return FileActions(context, suffix, std::move(services), std::move(*resets));
}

}  // namespace

// Members are built in declaration order; tabs_ gets an action that calls RefreshKeyLabels on this
// object, which uses buttons_, so that action must not run before buttons_ exists.
MousePagePanels::MousePagePanels(MousePageContext& context, const std::string& suffix,
                                 FileActions::Services files, Options options)
    : context_(context),
      suffix_(suffix),
      tabs_(context, suffix,
            SectionTabs::Actions{[this] { RefreshKeyLabels(); }, std::move(options.showStripEditor),
                                 std::move(options.showFireKeys)}),
      dpi_(context, suffix),
      reportRate_(context, suffix),
      lighting_(MakeLighting(context, suffix, std::move(options.lightingModeStems))),
      buttons_(context, suffix),
      pointer_(suffix),
      files_(MakeFiles(context, suffix, std::move(files), std::move(options.resets))) {}

void MousePagePanels::Bind(shell::ControlLookup& lookup) {
    tabs_.Bind(lookup);
    // The list's text, when not empty, wins over its row count: text "12" gives 12 buttons, text
    // "abc" gives 0, and empty text gives the number of rows.
    if (auto* keys = lookup.Find<kit::CContainerUI>("profile_page_" + suffix_, "Container")) {
        const std::string text = keys->GetText();
        int count = keys->GetCount();
        if (!text.empty()) {
            count = 0;  // text that is not a number reads as 0
            std::from_chars(text.data(), text.data() + text.size(), count);
        }
        context_.state.keyCount = count;
    }
    reportRate_.Bind(lookup);
    dpi_.Bind(lookup);
    lighting_.Bind(lookup);
    // Must follow the count lookup above, because the button panel takes the count just stored.
    buttons_.Bind(lookup, context_.state.keyCount);
    pointer_.Bind(lookup);
}

void MousePagePanels::AddRoutes(shell::NotifyRouter& router) {
    tabs_.AddRoutes(router);
    dpi_.AddRoutes(router);
    reportRate_.AddRoutes(router);
    lighting_.AddRoutes(router);
    buttons_.AddRoutes(router);
    pointer_.AddRoutes(router);
    files_.AddRoutes(router);
}

void MousePagePanels::RefreshKeyLabels() {
    buttons_.RefreshLabels();
    tabs_.MarkProfile();
}

void MousePagePanels::RefreshAll() {
    // The tabs show only as many profiles as the model has, e.g. two on a strip-layout model and
    // three otherwise.
    tabs_.ShowProfilesOf(context_.model.ProfileCount());
    tabs_.ResetTabLabels();
    RefreshKeyLabels();
    buttons_.RefreshRapidFire();
    dpi_.Refresh();
    reportRate_.Refresh();
    pointer_.Refresh();
    lighting_.Refresh();
}

void MousePagePanels::FollowDevice(int profile, int level) {
    MouseModel& model = context_.model;
    // Unchanged or out-of-range values cause no redraw; e.g. profile 2 on a two-profile model is
    // dropped.
    if (profile != model.currentProfile && profile >= 0 && profile < model.ProfileCount()) {
        model.currentProfile = profile;
        tabs_.ResetTabLabels();
        RefreshKeyLabels();
    }
    // The level is checked against the fixed maximum of seven, not dpiCount; a change also
    // refreshes the report-rate panel.
    if (level != model.currentDpiLevel && level >= 1 && level <= kDpiLevels) {
        model.currentDpiLevel = level;
        dpi_.Refresh();
        reportRate_.Refresh();
    }
}

std::vector<KeySlotWrite> MousePagePanels::ApplyRapidFireEdit(int entry) {
    // entry is 0-based; it picks both the button panel's inputs and the page's continue-box state.
    const auto [shots, interval] = buttons_.RapidFireInput(entry);
    return ApplyRapidFireChange(context_.model, entry, shots, interval,
                                context_.state.rapidFireContinue[static_cast<std::size_t>(entry)]);
}

}  // namespace mouse
