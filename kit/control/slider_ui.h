#pragma once
// A slider: drag the thumb, click the track or turn the wheel. While the
// thumb is dragged it raises "valuechanging" at every new value, and
// "valuechanged" once on release; clicks, keys and the wheel raise
// "valuechanged". SetValue() raises nothing.

#include "kit/control/progress_ui.h"

namespace kit {

class CSliderUI : public CProgressUI {
public:
    CSliderUI();
    std::string_view GetClass() const override { return "Slider"; }
    void* GetInterface(std::string_view name) override;
    bool IsInteractive() const override { return true; }

    int GetChangeStep() const { return m_step; }
    void SetChangeStep(int step) { m_step = step > 0 ? step : 1; }
    UiSize GetThumbSize() const { return m_thumbSize; }
    void SetThumbSize(UiSize size) { m_thumbSize = size; Invalidate(); }
    UiRect GetThumbRect() const;
    // As the user would move it: raises "valuechanged" when the value changes.
    void ChangeValue(int value);

    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(CRenderContext& ctx) override;

private:
    int ValueAt(UiPoint pt) const;
    UiRect TrackRect() const;

    int m_step = 1;
    UiSize m_thumbSize{16, 16};
    UINT m_thumbState = 0;
    bool m_dragging = false;
    int m_valueAtPress = 0;
    std::string m_thumbImage;
    std::string m_thumbHotImage;
    std::string m_thumbPushedImage;
};

}  // namespace kit
