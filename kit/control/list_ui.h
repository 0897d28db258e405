#pragma once
// A vertical list of selectable elements: plain text rows
// (CListLabelElementUI) or rows that hold controls (CListContainerElementUI).
// Selecting raises "itemselect" on the list (wParam new index, lParam old),
// a double click "itemactivate", a right click "menu".

#include "kit/control/label_ui.h"
#include "kit/layout/horizontal_layout_ui.h"
#include "kit/layout/vertical_layout_ui.h"

namespace kit {

class CListUI;

// Looks shared by the rows of a list (or a combo's drop-down).
struct TListInfoUI {
    int nFont = -1;
    UINT uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    UiRect rcTextPadding{10, 0, 10, 0};
    ARGB dwTextColor = 0;
    ARGB dwBkColor = 0;
    ARGB dwSelectedTextColor = 0;
    ARGB dwSelectedBkColor = 0;
    ARGB dwHotTextColor = 0;
    ARGB dwHotBkColor = 0;
    ARGB dwDisabledTextColor = 0;
    int nItemHeight = 30;
    // Applies an "item..." attribute; false when the name is not one.
    bool SetAttribute(std::string_view name, std::string_view value);
};

// What a list needs from its rows.
class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual CListUI* GetOwner() const = 0;
    virtual void SetOwner(CListUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual void Select(bool select) = 0;
    virtual CControlUI* AsControl() = 0;
};

// Shared row behaviour: selection on press, hot state, activation.
class CListElementBase : public IListItemUI {
public:
    int GetIndex() const override { return m_index; }
    void SetIndex(int index) override { m_index = index; }
    CListUI* GetOwner() const override { return m_owner; }
    void SetOwner(CListUI* owner) override { m_owner = owner; }
    bool IsSelected() const override { return m_selected; }
    void Select(bool select) override;

protected:
    // Row part of DoEvent; true when the event was used.
    bool HandleRowEvent(TEventUI& event);
    // Background and, while the row has the keyboard, the focus ring.
    void PaintRowBackground(CRenderContext& ctx, const UiRect& rc);
    ARGB RowTextColor(const TListInfoUI* info, bool enabled) const;

    CListUI* m_owner = nullptr;
    int m_index = -1;
    bool m_selected = false;
    bool m_hot = false;
};

class CListLabelElementUI : public CLabelUI, public CListElementBase {
public:
    CListLabelElementUI();
    std::string_view GetClass() const override { return "ListLabelElement"; }
    void* GetInterface(std::string_view name) override;
    CControlUI* AsControl() override { return this; }
    UiSize EstimateSize(UiSize available) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CRenderContext& ctx, const UiRect& rcPaint) override;
};

class CListContainerElementUI : public CHorizontalLayoutUI, public CListElementBase {
public:
    std::string_view GetClass() const override { return "ListContainerElement"; }
    void* GetInterface(std::string_view name) override;
    CControlUI* AsControl() override { return this; }
    UiSize EstimateSize(UiSize available) override;
    void DoEvent(TEventUI& event) override;
    void PaintBkColor(CRenderContext& ctx) override;
};

class CListUI : public CVerticalLayoutUI {
public:
    CListUI();
    std::string_view GetClass() const override { return "List"; }
    void* GetInterface(std::string_view name) override;
    bool IsInteractive() const override { return true; }

    int GetCurSel() const { return m_curSel; }
    // Raises "itemselect" unless triggerEvent is false; -1 clears the selection.
    virtual bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true);
    TListInfoUI* GetListInfo() { return &m_listInfo; }
    IListItemUI* GetListItem(int index) const;
    // Row of a child: the row's own index when it is current, else a search
    // (GetItemIndex searches every time, which adds up in long lists).
    int GetRowIndex(const CControlUI* control) const;

    CControlUI* Add(std::unique_ptr<CControlUI> control) override;
    CControlUI* AddAt(std::unique_ptr<CControlUI> control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintBorder(CRenderContext& ctx) override;

    // Called by rows.
    virtual void OnItemActivate(IListItemUI* item);

protected:
    // Numbers the rows from `first` on.
    void Reindex(int first = 0);
    // Removes `count` rows from `first` on, keeping the selection on its row.
    bool RemoveRows(int first, int count);

    // While one lives, rows added are numbered once when it ends instead of
    // after each addition (a thousand rows in the middle of a long list).
    class RowNumbersHeld {
    public:
        explicit RowNumbersHeld(CListUI& list) : m_list(list) { ++list.m_rowNumbersHeld; }
        ~RowNumbersHeld();
        RowNumbersHeld(const RowNumbersHeld&) = delete;
        RowNumbersHeld& operator=(const RowNumbersHeld&) = delete;

    private:
        CListUI& m_list;
    };

    int m_curSel = -1;
    TListInfoUI m_listInfo;

private:
    int m_rowNumbersHeld = 0;
    int m_unnumberedFrom = -1;  // first row added while held; -1 when none
};

}  // namespace kit
