#pragma once
// A drop-down list. Its items (text and user data) are CListLabelElementUI
// children; the closed combo shows the selected item's text. Choosing an
// item raises "itemselect" (wParam new index, lParam old).

#include <memory>

#include "kit/control/list_ui.h"
#include "kit/core/container_ui.h"

namespace kit {

class CComboUI : public CContainerUI {
public:
    CComboUI();
    ~CComboUI() override;

    std::string_view GetClass() const override { return "Combo"; }
    void* GetInterface(std::string_view name) override;
    bool IsInteractive() const override { return true; }
    bool Activate() override;

    int GetCurSel() const { return m_curSel; }
    // Raises "itemselect" unless triggerEvent is false; -1 clears it.
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true);
    // Text of the selected item ("" when none).
    std::string GetText() const override;
    TListInfoUI* GetListInfo() { return &m_listInfo; }
    UiSize GetDropBoxSize() const { return m_dropBoxSize; }
    void SetDropBoxSize(UiSize size) { m_dropBoxSize = size; }
    bool IsDropped() const;
    void CloseDropDown();

    CControlUI* AddAt(std::unique_ptr<CControlUI> control, int index) override;
    CControlUI* Add(std::unique_ptr<CControlUI> control) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    // Convenience: appends a text item with user data; returns it.
    CListLabelElementUI* AddItem(std::string_view text, std::string_view userData = {});

    void SetAttribute(std::string_view name, std::string_view value) override;
    void SetPos(UiRect rc, bool needInvalidate = true) override;
    CControlUI* FindControlAt(UiPoint pt, UINT flags) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CRenderContext& ctx, const UiRect& rcPaint) override;

private:
    void Reindex();

    int m_curSel = -1;
    TListInfoUI m_listInfo;
    UiSize m_dropBoxSize{0, 200};
    UiRect m_rcTextPadding{10, 0, 28, 0};
    UINT m_buttonState = 0;
    std::string m_normalImage;
    std::string m_hotImage;
    std::string m_pushedImage;
    std::string m_disabledImage;
    ARGB m_textColor = 0;
    int m_font = -1;

    class DropWindow;
    friend class DropWindow;
    std::unique_ptr<DropWindow> m_drop;
};

}  // namespace kit
