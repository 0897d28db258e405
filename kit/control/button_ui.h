#pragma once
// A push button: images and text colours per state (normal, hot, pushed,
// focused, disabled); without images it draws the theme's rounded button.

#include "kit/control/label_ui.h"

namespace kit {

inline constexpr UINT UISTATE_HOT = 0x01;
inline constexpr UINT UISTATE_PUSHED = 0x02;
inline constexpr UINT UISTATE_CAPTURED = 0x04;

class CButtonUI : public CLabelUI {
public:
    CButtonUI();

    std::string_view GetClass() const override { return "Button"; }
    void* GetInterface(std::string_view name) override;
    bool IsInteractive() const override { return true; }
    bool Activate() override;

    const std::string& GetNormalImage() const { return m_normalImage; }
    void SetNormalImage(std::string_view image);
    const std::string& GetHotImage() const { return m_hotImage; }
    void SetHotImage(std::string_view image);
    const std::string& GetPushedImage() const { return m_pushedImage; }
    void SetPushedImage(std::string_view image);
    const std::string& GetFocusedImage() const { return m_focusedImage; }
    void SetFocusedImage(std::string_view image);
    const std::string& GetDisabledImage() const { return m_disabledImage; }
    void SetDisabledImage(std::string_view image);
    void SetHotTextColor(ARGB c) { m_hotTextColor = c; }
    void SetPushedTextColor(ARGB c) { m_pushedTextColor = c; }
    ARGB GetPushedTextColor() const { return m_pushedTextColor; }
    void SetFocusedTextColor(ARGB c) { m_focusedTextColor = c; }
    void SetHotBkColor(ARGB c) { m_hotBkColor = c; }
    void SetPushedBkColor(ARGB c) { m_pushedBkColor = c; }
    UINT GetButtonState() const { return m_buttonState; }

    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintBkColor(CRenderContext& ctx) override;
    void PaintStatusImage(CRenderContext& ctx) override;

protected:
    ARGB CurrentTextColor() const override;
    // True when the layout gave this control nothing to draw its body with.
    bool UsesDefaultLook() const;
    void PaintDefaultButton(CRenderContext& ctx, const UiRect& rc, bool selected);

    UINT m_buttonState = 0;
    std::string m_normalImage;
    std::string m_hotImage;
    std::string m_pushedImage;
    std::string m_focusedImage;
    std::string m_disabledImage;
    std::string m_hotForeImage;
    ARGB m_hotTextColor = 0;
    ARGB m_pushedTextColor = 0;
    ARGB m_focusedTextColor = 0;
    ARGB m_hotBkColor = 0;
    ARGB m_pushedBkColor = 0;
    bool m_accent = false;  // primary action: accent fill
    bool m_flat = false;    // no body until hovered (caption buttons)
};

}  // namespace kit
