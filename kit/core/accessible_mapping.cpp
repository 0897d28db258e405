/*
 * Decides how a control tree appears as accessible objects. IsExposed picks the controls that are
 * objects. CollectChildren walks down, and a control that is not exposed passes its exposed
 * descendants up to the nearest object. ObjectFor and ExposedParent walk up the same way, with
 * tree nodes acting as leaves that absorb their inner parts. RoleOf tests kinds in a fixed order,
 * and the first match decides.
 */
#include "kit/core/accessible_mapping.h"

#include "kit/control/list_ui.h"
#include "kit/control/option_ui.h"
#include "kit/core/container_ui.h"

namespace kit::accessibility {
namespace {

// A kind is tested by whether GetInterface answers for that name.
bool Is(CControlUI& control, std::string_view kind) { return control.GetInterface(kind) != nullptr; }

bool IsTabPage(const CControlUI& control) {
    return control.GetParent() && control.GetParent()->GetInterface("TabLayout") != nullptr;
}

// A tree node's folder button, check box and text are parts of one object.
bool IsLeaf(CControlUI& control) { return Is(control, "TreeNode"); }

// Any letter or digit counts as a word; text made only of punctuation or symbols does not.
bool HasWords(const QString& text) {
    for (QChar c : text)
        if (c.isLetterOrNumber()) return true;
    return false;
}

void CollectChildren(CControlUI& control, std::vector<CControlUI*>& out) {
    auto* container = dynamic_cast<CContainerUI*>(&control);
    if (!container) return;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        // An unexposed child is replaced by its own exposed descendants, in layout order.
        if (IsExposed(*child)) out.push_back(child);
        else CollectChildren(*child, out);
    }
}

}  // namespace

bool IsExposed(CControlUI& control) {
    // A container's scroll bars follow its keys and wheel; they are no children of it.
    if (control.GetClass() == "ScrollBar") return false;
    if (IsTabPage(control) || control.IsInteractive()) return true;
    if (dynamic_cast<IListItemUI*>(&control) || Is(control, "Label") || Is(control, "GifAnim")) return true;
    // Layout containers are objects only when named, or when they are tab layouts.
    if (dynamic_cast<CContainerUI*>(&control)) return !control.GetName().empty() || Is(control, "TabLayout");
    // A plain control is a colour or an image: only one with a tooltip says something.
    return !control.GetToolTip().empty();
}

QAccessible::Role RoleOf(CControlUI& control) {
    // Order matters: tab pages and tree nodes are matched before the broader list-item test would
    // claim them.
    if (IsTabPage(control)) return QAccessible::PageTab;
    if (Is(control, "TreeNode")) return QAccessible::TreeItem;
    if (dynamic_cast<IListItemUI*>(&control) || control.GetClass() == "ComboDropRow") return QAccessible::ListItem;
    if (Is(control, "TreeView")) return QAccessible::Tree;
    if (Is(control, "List")) return QAccessible::List;
    if (Is(control, "Combo")) return QAccessible::ComboBox;
    if (Is(control, "TabLayout")) return QAccessible::PageTabList;
    if (Is(control, "CheckBox")) return QAccessible::CheckBox;
    // An option with no group reads as a check box; a grouped one reads as a radio button.
    if (auto* option = static_cast<COptionUI*>(control.GetInterface("Option")))
        return option->GetGroup().empty() ? QAccessible::CheckBox : QAccessible::RadioButton;
    if (Is(control, "Button")) return QAccessible::PushButton;
    if (Is(control, "Slider")) return QAccessible::Slider;
    if (Is(control, "Progress")) return QAccessible::ProgressBar;
    if (Is(control, "Edit")) return QAccessible::EditableText;
    if (Is(control, "GifAnim")) return QAccessible::Animation;
    if (Is(control, "Label")) return QAccessible::StaticText;
    if (dynamic_cast<CContainerUI*>(&control)) return QAccessible::Grouping;
    // Any remaining interactive control reads as a button; everything else reads as a graphic.
    if (control.IsInteractive()) return QAccessible::PushButton;
    return QAccessible::Graphic;
}

QString NameOf(CControlUI& control) {
    const QString tip = QString::fromStdString(control.GetToolTip());
    // An edit's text is its value, not its name.
    if (Is(control, "Edit")) return tip;
    const QString text = QString::fromStdString(control.GetText());
    // The text wins when it has words, or when there is no tooltip to replace it, even if the text
    // is empty.
    if (HasWords(text) || tip.isEmpty()) return text;
    return tip;
}

// The first exposed control up the path is kept, but any tree node strictly above the control
// overrides it, and the outermost such node wins. A caption inside a node therefore maps to the
// node. The result is null when nothing on the path is exposed.
CControlUI* ObjectFor(CControlUI& control) {
    CControlUI* object = nullptr;
    for (CControlUI* c = &control; c; c = c->GetParent()) {
        if (!object && IsExposed(*c)) object = c;
        if (c != &control && IsLeaf(*c)) object = c;
    }
    return object;
}

CControlUI* ExposedParent(CControlUI& control) {
    for (CControlUI* c = control.GetParent(); c; c = c->GetParent())
        if (IsExposed(*c)) return c;
    return nullptr;
}

std::vector<CControlUI*> ExposedChildren(CControlUI& control) {
    std::vector<CControlUI*> out;
    // A tree node reports no children, since its parts belong to it.
    if (!IsLeaf(control)) CollectChildren(control, out);
    return out;
}

std::vector<CControlUI*> WindowChildren(CControlUI& root) {
    // An exposed root is the window's only child; otherwise its exposed descendants are.
    if (IsExposed(root)) return {&root};
    return ExposedChildren(root);
}

}  // namespace kit::accessibility
