#pragma once
// The macro page's step list: a list that takes only text rows and glides
// when the wheel turns, and the row that draws a step's caption markup
//   "{x 4}{i Image\macroicons.png 18 2}{x 4}A"
// as a gap, icon 2 of an 18-pixel icon strip, a gap and the text.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "key_macro/smooth_scroll.h"
#include "kit/ui_lib.h"

namespace key_macro {

// One piece of a row's caption markup.
struct CaptionPiece {
    enum Kind { Gap, Icon, Text } kind = Text;
    int size = 0;  // Gap: pixels; Icon: the strip's icon size
    int index = 0;  // Icon: which icon of the strip
    std::string text;  // Icon: the strip's file; Text: the text
    bool operator==(const CaptionPiece&) const = default;
};
// Unknown or malformed braces are kept as text.
std::vector<CaptionPiece> ParseCaptionMarkup(std::string_view markup);

class MacroStepRowUI : public kit::CListLabelElementUI {
  public:
    std::string_view GetClass() const override { return "MacroStepRow"; }
    void DoPaint(kit::CRenderContext& ctx, const kit::UiRect& rcPaint) override;
    // The caption without its markup, as a reader of the row hears it.
    std::string PlainText() const;
};

class MarcoListUI : public kit::CListUI {
  public:
    std::string_view GetClass() const override { return "MarcoList"; }
    void* GetInterface(std::string_view name) override;

    // Only text rows; anything else is refused (nullptr).
    kit::CControlUI* Add(std::unique_ptr<kit::CControlUI> control) override;
    kit::CControlUI* AddAt(std::unique_ptr<kit::CControlUI> control, int index) override;
    void DoEvent(kit::TEventUI& event) override;

    // Replaces the rows by these captions (markup), keeping the scroll position.
    void ShowRows(const std::vector<std::string>& captions);
    bool IsGliding() const { return scroll_.IsRunning(); }

  private:
    void Tick();
    SmoothScroll scroll_;
};

}  // namespace key_macro
