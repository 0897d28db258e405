/*
 * Binds four rate options and four rate icons, keeps each icon's own normal and pushed images, and
 * shows the rate in use by swapping those two images on its icon. The model's reportRate is a
 * 0-based code, while controls and icons are numbered 1..4, so code k matches control k+1. Both an
 * icon click and an option selection set model.reportRate and ask the page for a WRITE_REPORT_RATE
 * write. Refresh shows the rate the model holds.
 */
#include "mouse/report_rate_panel.h"

#include "mouse/quoll_write_kind.h"

namespace mouse {

ReportRatePanel::ReportRatePanel(MousePageContext& context, std::string suffix)
    : context_(context), suffix_(std::move(suffix)) {}

void ReportRatePanel::Bind(shell::ControlLookup& lookup) {
    // Starts true and drops to false when any icon button is missing; Mark then does nothing, so
    // it never reaches a null button.
    iconsComplete_ = true;
    for (int k = 1; k <= kReportRates; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        options_[i] = lookup.Find<kit::COptionUI>(
            shell::NumberedName("result_report_rate%d_" + suffix_, k), "Option");
        Icon& icon = icons_[i];
        icon.button = lookup.Find<kit::CButtonUI>(
            shell::NumberedName("result_report_icon_rate%d_" + suffix_, k), "Button");
        if (!icon.button) {
            iconsComplete_ = false;
            continue;
        }
        // Copies of the icon's own images, so that Mark can swap them and Restore can put them
        // back.
        icon.normal = icon.button->GetNormalImage();
        icon.pushed = icon.button->GetPushedImage();
    }
}

void ReportRatePanel::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    router.Add(kit::DUI_MSGTYPE_CLICK, "result_report_icon_rate%d_" + suffix_,
               [this](TNotifyUI&, int k) { OnIconClicked(k); }, 1, kReportRates);
    router.Add(kit::DUI_MSGTYPE_SELECTCHANGED, "result_report_rate%d_" + suffix_,
               [this](TNotifyUI&, int k) { OnOptionSelected(k); }, 1, kReportRates);
}

void ReportRatePanel::Restore(int k) {
    Icon& icon = icons_[static_cast<std::size_t>(k - 1)];
    if (!icon.button) return;
    icon.button->SetNormalImage(icon.normal);
    icon.button->SetPushedImage(icon.pushed);
}

void ReportRatePanel::Mark(int newIcon, int oldIcon) {
    if (!iconsComplete_) return;
    // -1 is for Refresh, where the previously marked icon is not known.
    if (oldIcon == -1) {
        for (int k = 1; k <= kReportRates; ++k) Restore(k);
    } else if (oldIcon >= 1 && oldIcon <= kReportRates) {
        Restore(oldIcon);
    }
    if (newIcon >= 1 && newIcon <= kReportRates) {
        Icon& icon = icons_[static_cast<std::size_t>(newIcon - 1)];
        // The pressed look is the two images swapped: the resting image becomes the pushed one and
        // the reverse.
        icon.button->SetNormalImage(icon.pushed);
        icon.button->SetPushedImage(icon.normal);
    }
}

void ReportRatePanel::Refresh() {
    const int rate = context_.model.reportRate;
    // For example, rate 2 selects option 3 and marks icon 3; a rate outside 0..3 selects nothing,
    // and Mark(rate + 1, -1) then only restores all four.
    if (rate >= 0 && rate < kReportRates) {
        kit::COptionUI* option = options_[static_cast<std::size_t>(rate)];
        if (option && option->IsEnabled()) option->Selected(true, false);
    }
    Mark(rate + 1, -1);
}

void ReportRatePanel::OnIconClicked(int k) {
    // Clicking the icon already in use requests no write, so the mouse does not restart.
    if (context_.model.reportRate == k - 1) return;
    // The old icon is worked out from the model before the model takes the new rate.
    Mark(k, context_.model.reportRate + 1);
    context_.model.reportRate = k - 1;
    context_.requestWrite(WRITE_REPORT_RATE);
}

void ReportRatePanel::OnOptionSelected(int k) {
    kit::COptionUI* option = options_[static_cast<std::size_t>(k - 1)];
    // The option losing its selection also reports a change; only the option now selected writes.
    if (option && !option->IsSelected()) return;
    context_.model.reportRate = k - 1;
    context_.requestWrite(WRITE_REPORT_RATE);
}

}  // namespace mouse
