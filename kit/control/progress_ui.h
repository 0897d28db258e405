#pragma once
// A bar filled in proportion to value between min and max.

#include "kit/control/label_ui.h"

namespace kit {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    std::string_view GetClass() const override { return "Progress"; }
    void* GetInterface(std::string_view name) override;

    bool IsHorizontal() const { return m_horizontal; }
    void SetHorizontal(bool horizontal = true);
    int GetMinValue() const { return m_min; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_max; }
    void SetMaxValue(int max);
    int GetValue() const { return m_value; }
    // Never raises a notification; clamps into [min, max].
    virtual void SetValue(int value);

    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintStatusImage(CRenderContext& ctx) override;

protected:
    // The filled part of rc for the current value.
    UiRect FilledRect(const UiRect& rc) const;

    bool m_horizontal = true;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    ARGB m_foreColor = 0;
};

}  // namespace kit
