#pragma once
// CContainerUI: a control that owns children. The plain container stacks its
// children over its whole inner rectangle; the layouts arrange them.

#include <memory>
#include <vector>

#include "kit/core/control_ui.h"

namespace kit {

class CScrollBarUI;

class CContainerUI : public CControlUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    std::string_view GetClass() const override { return "Container"; }
    void* GetInterface(std::string_view name) override;

    // Children. The container owns them; the returned pointers stay valid
    // until the child is removed.
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(const CControlUI* control) const;
    bool SetItemIndex(CControlUI* control, int index);
    virtual CControlUI* Add(std::unique_ptr<CControlUI> control);
    virtual CControlUI* AddAt(std::unique_ptr<CControlUI> control, int index);
    virtual bool Remove(CControlUI* control);
    bool RemoveAt(int index);
    // Removes `count` children from `first` on in one step; later ones go first.
    bool RemoveRange(int first, int count);
    virtual void RemoveAll();
    // Takes a child out without destroying it.
    std::unique_ptr<CControlUI> Detach(CControlUI* control);
    template <typename T, typename... Args>
    T* Emplace(Args&&... args) {
        return static_cast<T*>(Add(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Child with this name anywhere below this container.
    CControlUI* FindSubControl(std::string_view name) const;

    UiRect GetInset() const { return m_rcInset; }
    void SetInset(UiRect rc);
    int GetChildPadding() const { return m_childPadding; }
    void SetChildPadding(int padding);
    bool IsMouseChildEnabled() const { return m_mouseChildEnabled; }
    void SetMouseChildEnabled(bool enable) { m_mouseChildEnabled = enable; }
    // Alignment of children across the layout direction: 0 start, 1 centre, 2 end.
    void SetChildAlign(int align) { m_childAlign = align; NeedUpdate(); }
    void SetChildVAlign(int align) { m_childVAlign = align; NeedUpdate(); }

    // Scrolling
    void EnableScrollBar(bool vertical = true, bool horizontal = false);
    CScrollBarUI* GetVerticalScrollBar() const { return m_vscroll.get(); }
    CScrollBarUI* GetHorizontalScrollBar() const { return m_hscroll.get(); }
    UiSize GetScrollPos() const;
    UiSize GetScrollRange() const;
    virtual void SetScrollPos(UiSize pos);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void HomeUp();
    void EndDown();
    // Smoothly scrolls by delta pixels (positive = down).
    void ScrollSmoothly(int delta);
    // Scrolls so that the child is entirely visible.
    void EnsureVisible(CControlUI* child);

    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void SetPos(UiRect rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    CControlUI* FindControlAt(UiPoint pt, UINT flags) override;
    void ForEach(const std::function<void(CControlUI&)>& fn) override;
    void DoPaint(CRenderContext& ctx, const UiRect& rcPaint) override;
    void DoEvent(TEventUI& event) override;

protected:
    // Inner rectangle after the inset and visible scroll bars.
    UiRect GetContentRect() const;
    void SetFloatPos(CControlUI* child);
    // Updates the scroll bars for the needed content size; true when a bar
    // appeared or vanished, so the caller must lay out again.
    bool ProcessScrollBar(const UiRect& content, int cxRequired, int cyRequired);
    // Lays out the children inside rc; overridden by the layouts.
    virtual void LayoutChildren(const UiRect& content);
    virtual void OnChildAdded(CControlUI*) {}

    std::vector<std::unique_ptr<CControlUI>> m_items;
    UiRect m_rcInset;
    int m_childPadding = 0;
    int m_childAlign = 0;
    int m_childVAlign = 0;
    bool m_mouseChildEnabled = true;
    bool m_contextMenu = false;
    std::unique_ptr<CScrollBarUI> m_vscroll;
    std::unique_ptr<CScrollBarUI> m_hscroll;
    int m_smoothTarget = 0;

private:
    void TakeChild(CControlUI* child);
};

}  // namespace kit
