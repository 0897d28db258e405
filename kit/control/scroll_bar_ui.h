/*
 * Declares the scroll bar a container owns. It stores the range and position and forwards user
 * scrolling to its owner rather than changing itself.
 */
#pragma once
// Scroll bar of a container: a slim track with a draggable rounded thumb.

#include "kit/core/control_ui.h"

namespace kit {

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    explicit CScrollBarUI(bool horizontal = false);

    std::string_view GetClass() const override { return "ScrollBar"; }
    void* GetInterface(std::string_view name) override;

    CContainerUI* GetOwner() const { return m_owner; }
    void SetOwner(CContainerUI* owner) { m_owner = owner; }
    bool IsHorizontal() const { return m_horizontal; }
    int GetScrollRange() const { return m_range; }
    void SetScrollRange(int range);
    int GetScrollPos() const { return m_pos; }
    void SetScrollPos(int pos);
    int GetLineSize() const { return m_lineSize; }
    // Sizes of 0 or less become 1.
    void SetLineSize(int size) { m_lineSize = size > 0 ? size : 1; }
    int GetThickness() const { return m_thickness; }

    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CRenderContext& ctx, const UiRect& rcPaint) override;
    bool IsInteractive() const override { return true; }

    UiRect GetThumbRect() const;

private:
    // Receives the scroll requests from clicks, drags and the wheel; may be null.
    CContainerUI* m_owner = nullptr;
    bool m_horizontal;
    // How far the content overflows the bar, in scroll units; m_pos stays in 0..m_range.
    int m_range = 0;
    int m_pos = 0;
    int m_lineSize = 16;
    int m_thickness = 10;
    bool m_hot = false;
    bool m_dragging = false;
    // Pointer coordinate along the bar and scroll position at the press, the base of the drag
    // arithmetic.
    int m_dragStartMouse = 0;
    int m_dragStartPos = 0;
    ARGB m_thumbColor = 0;
    ARGB m_thumbHotColor = 0;
    std::string m_thumbImage;
};

}  // namespace kit
