#pragma once
// Shows one child at a time over its whole inner rectangle.

#include "kit/core/container_ui.h"

namespace kit {

class CTabLayoutUI : public CContainerUI {
public:
    std::string_view GetClass() const override { return "TabLayout"; }
    void* GetInterface(std::string_view name) override;

    int GetCurSel() const { return m_curSel; }
    // Raises "tabselect" (wParam new index, lParam old index) unless told not to.
    bool SelectItem(int index, bool triggerEvent = true);
    bool SelectItem(CControlUI* control, bool triggerEvent = true);

    CControlUI* AddAt(std::unique_ptr<CControlUI> control, int index) override;
    CControlUI* Add(std::unique_ptr<CControlUI> control) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    void SetAttribute(std::string_view name, std::string_view value) override;

private:
    void ApplySelection();
    int m_curSel = -1;
};

}  // namespace kit
