#pragma once
// Stacks children top to bottom. Children with a fixed height keep it; the
// ones without share what is left equally (the last one takes the rounding).

#include "kit/core/container_ui.h"

namespace kit {

class CVerticalLayoutUI : public CContainerUI {
public:
    std::string_view GetClass() const override { return "VerticalLayout"; }
    void* GetInterface(std::string_view name) override;

protected:
    void LayoutChildren(const UiRect& content) override;
};

}  // namespace kit
