/*
 * Maps class names from a layout to new built-in controls, and attaches each parsed child to its
 * parent. CreateBuiltinControl scans one fixed table, ignoring case, and returns nullptr for names
 * it does not know. AddParsedChild treats a tree node inside a tree node specially; otherwise it
 * hands the child to any parent that answers the "Container" interface.
 */
#include "kit/core/control_factory.h"

#include <functional>
#include <utility>

#include "kit/control/button_ui.h"
#include "kit/control/combo_ui.h"
#include "kit/control/edit_ui.h"
#include "kit/control/gif_anim_ui.h"
#include "kit/control/list_ui.h"
#include "kit/control/progress_ui.h"
#include "kit/control/slider_ui.h"
#include "kit/control/tree_view_ui.h"
#include "kit/control/label_ui.h"
#include "kit/control/option_ui.h"
#include "kit/core/container_ui.h"
#include "kit/core/dialog_builder.h"
#include "kit/core/ui_attributes.h"
#include "kit/layout/horizontal_layout_ui.h"
#include "kit/layout/tab_layout_ui.h"
#include "kit/layout/vertical_layout_ui.h"

namespace kit {
namespace {

// One instantiation per type, so the table can hold plain function pointers; two names may share
// one, as "GifAnim" and "AnimationPicture" do.
template <typename T>
std::unique_ptr<CControlUI> Make() {
    return std::make_unique<T>();
}

struct Entry {
    const char* name;
    std::unique_ptr<CControlUI> (*create)();
};

// The scan is linear and ignores case, so "button" and "BUTTON" both create a CButtonUI; the first
// matching entry wins.
constexpr Entry kControls[] = {
    {"Control", &Make<CControlUI>},
    {"Container", &Make<CContainerUI>},
    {"VerticalLayout", &Make<CVerticalLayoutUI>},
    {"HorizontalLayout", &Make<CHorizontalLayoutUI>},
    {"TabLayout", &Make<CTabLayoutUI>},
    {"Label", &Make<CLabelUI>},
    {"Text", &Make<CTextUI>},
    {"Button", &Make<CButtonUI>},
    {"Option", &Make<COptionUI>},
    {"CheckBox", &Make<CCheckBoxUI>},
    {"Edit", &Make<CEditUI>},
    {"Progress", &Make<CProgressUI>},
    {"Slider", &Make<CSliderUI>},
    {"Combo", &Make<CComboUI>},
    {"List", &Make<CListUI>},
    {"ListLabelElement", &Make<CListLabelElementUI>},
    {"ListContainerElement", &Make<CListContainerElementUI>},
    {"TreeView", &Make<CTreeViewUI>},
    {"TreeNode", &Make<CTreeNodeUI>},
    {"GifAnim", &Make<CGifAnimUI>},
    {"AnimationPicture", &Make<CGifAnimUI>},
};

}  // namespace

std::unique_ptr<CControlUI> CreateBuiltinControl(std::string_view className) {
    for (const Entry& e : kControls)
        if (EqualsNoCase(className, e.name)) return e.create();
    return nullptr;
}

bool AddParsedChild(CControlUI* parent, std::unique_ptr<CControlUI> child) {
    // A node inside a node is its child, not a control of its row.
    if (auto* node = dynamic_cast<CTreeNodeUI*>(parent)) {
        if (auto* childNode = dynamic_cast<CTreeNodeUI*>(child.get())) {
            // The unique_ptr gives up the node before it is wrapped again, so the node has exactly
            // one owner. Without the release, the parameter would delete the node when the
            // function returns.
            child.release();
            node->AddChildNode(std::unique_ptr<CTreeNodeUI>(childNode));
            return true;
        }
    }
    // GetInterface returns void*, so static_cast is enough here. A parent that is not a container
    // gets nullptr and falls through.
    if (auto* container = static_cast<CContainerUI*>(parent->GetInterface("Container"))) {
        container->Add(std::move(child));
        return true;
    }
    // The child is not moved on this path, so it is destroyed along with the parameter.
    return false;
}

}  // namespace kit
