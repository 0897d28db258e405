#pragma once
// An option: a button that stays selected. Options of one group exclude
// each other; without a group an option toggles.

#include "kit/control/button_ui.h"

namespace kit {

class COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;

    std::string_view GetClass() const override { return "Option"; }
    void* GetInterface(std::string_view name) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool Activate() override;

    const std::string& GetGroup() const { return m_group; }
    void SetGroup(std::string_view group);
    bool IsSelected() const { return m_selected; }
    // Raises "selectchanged" unless triggerEvent is false. In a group only the
    // option that becomes selected raises it.
    virtual void Selected(bool selected, bool triggerEvent = true);

    void SetSelectedImage(std::string_view image) { m_selectedImage = image; Invalidate(); }
    const std::string& GetSelectedImage() const { return m_selectedImage; }
    void SetSelectedHotImage(std::string_view image) { m_selectedHotImage = image; Invalidate(); }
    void SetSelectedTextColor(ARGB c) { m_selectedTextColor = c; Invalidate(); }
    void SetSelectedBkColor(ARGB c) { m_selectedBkColor = c; Invalidate(); }

    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintBkColor(CRenderContext& ctx) override;
    void PaintStatusImage(CRenderContext& ctx) override;
    void PaintText(CRenderContext& ctx) override;

protected:
    ARGB CurrentTextColor() const override;
    // Radio dot or check box drawn by the default look; 0 for the button look.
    virtual int IndicatorWidth() const;
    virtual void PaintIndicator(CRenderContext& ctx, const UiRect& box);

    std::string m_group;
    bool m_selected = false;
    bool m_buttonLook = false;
    std::string m_selectedImage;
    std::string m_selectedHotImage;
    std::string m_selectedPushedImage;
    std::string m_selectedForeImage;
    ARGB m_selectedTextColor = 0;
    ARGB m_selectedBkColor = 0;
};

class CCheckBoxUI : public COptionUI {
public:
    std::string_view GetClass() const override { return "CheckBox"; }
    void* GetInterface(std::string_view name) override;
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }

protected:
    void PaintIndicator(CRenderContext& ctx, const UiRect& box) override;
};

}  // namespace kit
