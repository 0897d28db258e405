#pragma once
// A line of text: alignment, colour, font index and padding.

#include "kit/core/control_ui.h"

namespace kit {

class CLabelUI : public CControlUI {
public:
    CLabelUI();

    std::string_view GetClass() const override { return "Label"; }
    void* GetInterface(std::string_view name) override;

    UINT GetTextStyle() const { return m_textStyle; }
    void SetTextStyle(UINT style);
    ARGB GetTextColor() const { return m_textColor; }
    void SetTextColor(ARGB c);
    ARGB GetDisabledTextColor() const { return m_disabledTextColor; }
    void SetDisabledTextColor(ARGB c);
    int GetFont() const { return m_font; }
    void SetFont(int index);
    UiRect GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(UiRect rc);
    bool IsAutoCalcWidth() const { return m_autoCalcWidth; }
    void SetAutoCalcWidth(bool on);

    UiSize EstimateSize(UiSize available) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintText(CRenderContext& ctx) override;

protected:
    // Colour the text is drawn in right now.
    virtual ARGB CurrentTextColor() const;
    void DrawTextIn(CRenderContext& ctx, const UiRect& rc, ARGB color);

    UINT m_textStyle;
    ARGB m_textColor = 0;
    ARGB m_disabledTextColor = 0;
    int m_font = -1;
    UiRect m_rcTextPadding;
    bool m_autoCalcWidth = false;
};

// Several lines of text, wrapped at the control's width.
class CTextUI : public CLabelUI {
public:
    CTextUI();
    std::string_view GetClass() const override { return "Text"; }
    void* GetInterface(std::string_view name) override;
};

}  // namespace kit
