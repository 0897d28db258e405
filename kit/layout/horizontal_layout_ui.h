#pragma once
// Places children left to right; the horizontal twin of CVerticalLayoutUI.

#include "kit/core/container_ui.h"

namespace kit {

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::string_view GetClass() const override { return "HorizontalLayout"; }
    void* GetInterface(std::string_view name) override;

protected:
    void LayoutChildren(const UiRect& content) override;
};

}  // namespace kit
