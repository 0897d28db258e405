/*
 * Builds a tree on top of a list: each CTreeNodeUI is one row of its CTreeViewUI, the view owns
 * the rows, and each node keeps only raw links to its children in m_children. A node that is not
 * yet in a view holds the children added to it in m_pending. When InsertNode places the node, it
 * moves those children into the rows right after it, recursively, so a subtree lands in
 * consecutive rows in the order CollectDescendants gives. Expanding or collapsing never removes
 * rows: it recomputes every descendant's visibility from its ancestors. Children set on demand are
 * made the first time the node expands and join the rows in one batch.
 */
#include "kit/control/tree_view_ui.h"

#include <algorithm>

#include "kit/core/accessibility.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_messages.h"
#include "kit/core/ui_theme.h"

namespace kit {
namespace {

// Expand/collapse toggle: a chevron unless the layout gives images.
class FolderButtonUI : public CCheckBoxUI {
public:
    explicit FolderButtonUI(CTreeNodeUI* node) : m_node(node) { SetFixedWidth(18); }
    std::string_view GetClass() const override { return "TreeFolderButton"; }
    // A node whose children are still to be made on demand counts as having children, so this
    // toggle is what first leads SetExpanded to call MakeChildren.
    bool Activate() override {
        if (!CControlUI::Activate() || !m_node->IsHasChild()) return false;
        m_node->SetExpanded(!m_node->IsExpanded());
        return true;
    }
    void PaintStatusImage(CRenderContext& ctx) override {
        // A non-default look or a selected image from the layout goes to the check box's own
        // painting; only the default look draws the chevron, and only for a node with children.
        if (!UsesDefaultLook() || !m_selectedImage.empty()) {
            CCheckBoxUI::PaintStatusImage(ctx);
            return;
        }
        if (!m_node->IsHasChild()) return;
        // The 16-pixel box is centred vertically: an 18-pixel button with top 100 gives top 100 +
        // (18 - 16) / 2 = 101 and bottom 117, inset 1 pixel from the left.
        UiRect box{m_rcItem.left + 1, m_rcItem.top + (m_rcItem.GetHeight() - 16) / 2, m_rcItem.left + 17, 0};
        box.bottom = box.top + 16;
        const bool hot = m_buttonState & UISTATE_HOT;
        ctx.DrawChevron(box, m_node->IsExpanded(), hot ? theme::kText : theme::kTextDim);
    }
    void PaintText(CRenderContext&) override {}

private:
    CTreeNodeUI* m_node;
};

// The node's caption. Clicks go through to the row, which selects it.
class ItemButtonUI : public COptionUI {
public:
    explicit ItemButtonUI(CTreeNodeUI* node) : m_node(node) {
        // With the mouse off, clicks land on the row behind, whose selection reaches back here
        // through CTreeNodeUI::Select.
        SetMouseEnabled(false);
        m_textStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS;
        m_rcTextPadding = {4, 0, 4, 0};
    }
    std::string_view GetClass() const override { return "TreeItemButton"; }

protected:
    int IndicatorWidth() const override { return 0; }
    void PaintStatusImage(CRenderContext& ctx) override {
        if (!UsesDefaultLook() || !m_selectedImage.empty()) COptionUI::PaintStatusImage(ctx);
    }
    ARGB CurrentTextColor() const override {
        // An explicit text colour, or a selected-text colour on a selected caption, goes to the
        // base class; otherwise the tree view's list info supplies the selected or normal colour.
        // Disabled captions always use the base class.
        if (m_textColor == 0 && !(m_node->IsSelected() && m_selectedTextColor) && IsEnabledInTree()) {
            CTreeViewUI* view = m_node->GetTreeView();
            const TListInfoUI* info = view ? view->GetListInfo() : nullptr;
            if (info && m_node->IsSelected() && info->dwSelectedTextColor) return info->dwSelectedTextColor;
            if (info && info->dwTextColor) return info->dwTextColor;
        }
        return COptionUI::CurrentTextColor();
    }

private:
    CTreeNodeUI* m_node;
};

}  // namespace

// ---------------------------------------------------------------- node

CTreeNodeUI::CTreeNodeUI() {
    SetChildVAlign(1);
    // The spacer is hidden at level 0; UpdateIndent shows it and sets its width once the node has
    // a parent.
    m_indentSpacer = Emplace<CControlUI>();
    m_indentSpacer->SetMouseEnabled(false);
    m_indentSpacer->SetVisible(false);
    m_folderButton = static_cast<CCheckBoxUI*>(Add(std::make_unique<FolderButtonUI>(this)));
    m_folderButton->SetFixedHeight(18);
    m_checkBox = Emplace<CCheckBoxUI>();
    m_checkBox->SetFixedWidth(22);
    m_checkBox->SetVisible(false);
    m_itemButton = static_cast<COptionUI*>(Add(std::make_unique<ItemButtonUI>(this)));
}

CTreeNodeUI::~CTreeNodeUI() = default;

void* CTreeNodeUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "TreeNode")) return this;
    return CListContainerElementUI::GetInterface(name);
}

std::string CTreeNodeUI::GetItemText() const { return m_itemButton->GetText(); }
void CTreeNodeUI::SetItemText(std::string_view text) { m_itemButton->SetText(text); }
bool CTreeNodeUI::IsCheckBoxSelected() const { return m_checkBox->IsSelected(); }
void CTreeNodeUI::SetCheckBoxSelected(bool selected, bool triggerEvent) { m_checkBox->Selected(selected, triggerEvent); }

// Counts ancestors, so a top-level node is level 0 and its children are level 1.
int CTreeNodeUI::GetTreeLevel() const {
    int level = 0;
    for (CTreeNodeUI* p = m_parentNode; p; p = p->m_parentNode) ++level;
    return level;
}

CTreeNodeUI* CTreeNodeUI::GetChildNode(int index) const {
    if (index < 0 || index >= GetCountChild()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int CTreeNodeUI::GetChildIndex(const CTreeNodeUI* node) const {
    auto it = std::find(m_children.begin(), m_children.end(), node);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

// Only ancestors count: a node stays shown while it is collapsed itself, but any collapsed or
// hidden ancestor hides it.
bool CTreeNodeUI::IsShownInTree() const {
    for (CTreeNodeUI* p = m_parentNode; p; p = p->m_parentNode)
        if (!p->m_expanded || !p->IsOwnVisible()) return false;
    return true;
}

// Depth-first, with each node before its children, which is the same row order that InsertNode
// produces.
void CTreeNodeUI::CollectDescendants(std::vector<CTreeNodeUI*>& out) const {
    for (CTreeNodeUI* child : m_children) {
        out.push_back(child);
        child->CollectDescendants(out);
    }
}

// Follows the last child down each level; a node with no children is its own last row.
CTreeNodeUI* CTreeNodeUI::LastInSubtree() {
    CTreeNodeUI* last = this;
    while (!last->m_children.empty()) last = last->m_children.back();
    return last;
}

// Level 2 with the default m_indent of 16 gives a 32-pixel spacer.
void CTreeNodeUI::UpdateIndent() {
    int level = GetTreeLevel();
    m_indentSpacer->SetVisible(level > 0);
    if (level > 0) m_indentSpacer->SetFixedWidth(level * m_indent);
}

void CTreeNodeUI::UpdateFolderButton() {
    m_folderButton->Selected(m_expanded, false);
    m_folderButton->Invalidate();
}

// Setting a maker folds the node so that its children appear only when it is expanded. An empty
// function only clears the maker and leaves the expansion as it is.
void CTreeNodeUI::SetChildrenOnDemand(std::function<void(CTreeNodeUI&)> make) {
    m_makeChildren = std::move(make);
    if (!m_makeChildren) return;
    m_expanded = false;
    UpdateFolderButton();
}

void CTreeNodeUI::MakeChildren() {
    if (!m_makeChildren) return;
    // Cleared first: adding the children must not make them again.
    auto make = std::move(m_makeChildren);
    m_makeChildren = nullptr;
    CTreeViewUI* view = m_treeView;
    if (!view) {
        make(*this);
        UpdateFolderButton();
        return;
    }
    // The children gather as pending ones and join the rows in one batch.
    int row = view->GetRowIndex(LastInSubtree()) + 1;
    // With m_treeView cleared, each AddChildNode inside make takes the path for a node outside a
    // view, so the children gather in m_pending instead of inserting one row each.
    m_treeView = nullptr;
    make(*this);
    m_treeView = view;
    auto pending = std::move(m_pending);
    m_pending.clear();
    {
        CListUI::RowNumbersHeld held(*view);
        // Each InsertNode returns the row after the subtree it placed. For a node at row 3, a
        // first child with two pending children takes rows 4 to 6, and the second child starts at
        // row 7.
        for (auto& child : pending) row = view->InsertNode(std::move(child), row);
    }
    UpdateFolderButton();
}

void CTreeNodeUI::SetExpanded(bool expanded) {
    // MakeChildren runs while m_expanded is still false, so the new rows start hidden; the loop
    // below then shows them.
    if (expanded) MakeChildren();
    m_expanded = expanded;
    UpdateFolderButton();
    accessibility::Changed(*this, accessibility::Change::Expanded);
    std::vector<CTreeNodeUI*> all;
    CollectDescendants(all);
    // Every descendant is recomputed, not only the direct children, because a grandchild's
    // visibility depends on all its ancestors. The descendants keep their own expanded flags.
    for (CTreeNodeUI* node : all) node->SetInternVisible(node->IsShownInTree());
    if (m_treeView) {
        m_treeView->NeedUpdate();
        // The notification carries the node's row index and 1 for expanded or 0 for collapsed.
        if (m_manager) m_manager->SendNotify(m_treeView, DUI_MSGTYPE_ITEMEXPAND, static_cast<WPARAM>(GetIndex()), expanded ? 1 : 0);
    }
    NeedUpdate();
}

CTreeNodeUI* CTreeNodeUI::AddChildNode(std::unique_ptr<CTreeNodeUI> node) {
    return AddChildNode(std::move(node), GetCountChild());
}

CTreeNodeUI* CTreeNodeUI::AddChildNode(std::unique_ptr<CTreeNodeUI> node, int index) {
    if (!node) return nullptr;
    CTreeNodeUI* raw = node.get();
    // Out-of-range positions clamp: -5 becomes 0, and 99 on a node with 3 children becomes 3,
    // which appends.
    index = std::clamp(index, 0, GetCountChild());
    // The parent is linked before UpdateIndent so that the level counts it.
    raw->m_parentNode = this;
    raw->UpdateIndent();
    if (!m_treeView) {
        m_children.insert(m_children.begin() + index, raw);
        // m_pending can be shorter than m_children, since MakeChildren clears the view while some
        // children already have rows, so the index is limited to m_pending's length.
        m_pending.insert(m_pending.begin() + std::min<size_t>(static_cast<size_t>(index), m_pending.size()), std::move(node));
        UpdateFolderButton();
        return raw;
    }
    // The new child's row follows the subtree of the sibling before it.
    const int row = index < GetCountChild() ? m_treeView->GetRowIndex(m_children[static_cast<size_t>(index)])
                                            : m_treeView->GetRowIndex(LastInSubtree()) + 1;
    m_children.insert(m_children.begin() + index, raw);
    m_treeView->InsertNode(std::move(node), row);
    raw->SetInternVisible(raw->IsShownInTree());
    UpdateFolderButton();
    return raw;
}

bool CTreeNodeUI::RemoveChildNode(CTreeNodeUI* node) {
    if (GetChildIndex(node) < 0) return false;
    // In a view, Remove unlinks the node from m_children and drops the rows of its whole subtree.
    // Outside a view, erasing the unique_ptr from m_pending destroys the node.
    if (m_treeView) return m_treeView->Remove(node);
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [node](auto& p) { return p.get() == node; });
    m_children.erase(std::find(m_children.begin(), m_children.end(), node));
    if (it != m_pending.end()) m_pending.erase(it);
    UpdateFolderButton();
    return true;
}

void CTreeNodeUI::RemoveAllChildNodes() {
    while (!m_children.empty()) RemoveChildNode(m_children.back());
}

void CTreeNodeUI::Select(bool select) {
    // Keeps the caption's option state in step with the row without raising the option's own
    // event.
    CListContainerElementUI::Select(select);
    m_itemButton->Selected(select, false);
}

void CTreeNodeUI::SetAttribute(std::string_view name, std::string_view value) {
    // Attribute names match without regard to case.
    auto is = [&](std::string_view n) { return EqualsNoCase(name, n); };
    if (is("text") || is("itemtext")) SetItemText(value);
    else if (is("folderattr")) m_folderButton->ApplyAttributeList(value);
    else if (is("checkboxattr")) m_checkBox->ApplyAttributeList(value);
    else if (is("itemattr")) m_itemButton->ApplyAttributeList(value);
    else if (is("visiblefolderbtn")) m_folderButton->SetVisible(ParseBool(value));
    else if (is("visiblecheckbtn")) m_checkBox->SetVisible(ParseBool(value));
    else if (is("expanded") || is("expand")) SetExpanded(ParseBool(value));
    else if (is("indent")) {
        // A negative indent becomes 0, which hides nothing but leaves the spacer at zero width.
        m_indent = std::max(0, ParseInt(value));
        UpdateIndent();
    } else CListContainerElementUI::SetAttribute(name, value);
    // Layouts write the attribute on the node; code reads it back from there.
    if (is("folderattr") || is("checkboxattr") || is("itemattr")) AddCustomAttribute(name, value);
}

void CTreeNodeUI::DoEvent(TEventUI& event) {
    // A double click toggles a node that has children and reports activation to the owner; the
    // event then stops here and does not reach the row's default handling.
    if (event.Type == UIEVENT_DBLCLICK && IsHasChild() && IsEnabledInTree()) {
        SetExpanded(!m_expanded);
        if (m_owner) m_owner->OnItemActivate(this);
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

// ---------------------------------------------------------------- view

void* CTreeViewUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "TreeView")) return this;
    return CListUI::GetInterface(name);
}

// Returns null for an empty row index or for a row that is not a tree node.
CTreeNodeUI* CTreeViewUI::GetNode(int index) const { return dynamic_cast<CTreeNodeUI*>(GetItemAt(index)); }

int CTreeViewUI::InsertNode(std::unique_ptr<CTreeNodeUI> node, int row) {
    CTreeNodeUI* raw = node.get();
    raw->m_treeView = this;
    // The view's settings only hide folder buttons or show check boxes, so a node's own opposite
    // setting is overridden only in those directions. They apply to nodes inserted after the
    // attribute is set.
    if (!m_visibleFolderButton) raw->m_folderButton->SetVisible(false);
    if (m_visibleCheckBox) raw->m_checkBox->SetVisible(true);
    // The pending children are taken before the node is added, then placed right after it, each
    // returning the row after its own subtree.
    auto pending = std::move(raw->m_pending);
    raw->m_pending.clear();
    // With 5 rows, a row of -1 or 7 appends at row 5.
    const int at = row < 0 || row > GetCount() ? GetCount() : row;
    RowNumbersHeld held(*this);
    CListUI::AddAt(std::move(node), at);
    raw->UpdateIndent();
    raw->SetInternVisible(raw->IsShownInTree());
    int next = at + 1;
    for (auto& child : pending) next = InsertNode(std::move(child), next);
    return next;
}

CControlUI* CTreeViewUI::Add(std::unique_ptr<CControlUI> control) { return AddAt(std::move(control), GetCount()); }

CControlUI* CTreeViewUI::AddAt(std::unique_ptr<CControlUI> control, int index) {
    if (auto* node = dynamic_cast<CTreeNodeUI*>(control.get())) {
        control.release();
        // A negative index appends; any other index goes to InsertNode, which also sends one past
        // the end to the end.
        InsertNode(std::unique_ptr<CTreeNodeUI>(node), index < 0 ? GetCount() : index);
        return node;
    }
    return CListUI::AddAt(std::move(control), index);
}

bool CTreeViewUI::Remove(CControlUI* control) {
    auto* node = dynamic_cast<CTreeNodeUI*>(control);
    // A row below 0 means the control is not a node or has no row, so it is left to the list.
    const int row = node ? GetRowIndex(node) : -1;
    if (row < 0) return CListUI::Remove(control);
    std::vector<CTreeNodeUI*> all;
    node->CollectDescendants(all);
    // The node is unlinked from its parent before its rows go, so the parent's folder button
    // reflects the loss.
    if (CTreeNodeUI* parent = node->m_parentNode) {
        auto& siblings = parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        parent->UpdateFolderButton();
    }
    // A subtree fills the rows below its node, so it goes in one step.
    bool contiguous = row + static_cast<int>(all.size()) < GetCount();
    for (size_t k = 0; contiguous && k < all.size(); ++k)
        contiguous = GetItemAt(row + 1 + static_cast<int>(k)) == all[k];
    if (contiguous) return RemoveRows(row, static_cast<int>(all.size()) + 1);
    // Otherwise the rows go one at a time: descendants in reverse order, deepest last ones first,
    // then the node.
    for (auto it = all.rbegin(); it != all.rend(); ++it) CListUI::Remove(*it);
    return CListUI::Remove(node);
}

void CTreeViewUI::RemoveAll() { CListUI::RemoveAll(); }

void CTreeViewUI::SetAttribute(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "visiblefolderbtn")) m_visibleFolderButton = ParseBool(value);
    else if (EqualsNoCase(name, "visiblecheckbtn")) m_visibleCheckBox = ParseBool(value);
    else CListUI::SetAttribute(name, value);
}

void CTreeViewUI::DoEvent(TEventUI& event) {
    // Keys act only on the selected row, and only when it is a tree node and the view is enabled;
    // every other event goes straight to the list.
    CTreeNodeUI* node = event.Type == UIEVENT_KEYDOWN && IsEnabledInTree() ? GetNode(m_curSel) : nullptr;
    if (node) {
        // Right on a node without children falls through to the list's handling.
        if (event.chKey == VK_RIGHT && node->IsHasChild()) {
            node->SetExpanded(true);
            return;
        }
        if (event.chKey == VK_LEFT) {
            if (node->IsHasChild() && node->IsExpanded()) node->SetExpanded(false);
            else if (CTreeNodeUI* up = node->GetParentNode()) SelectItem(GetItemIndex(up), true);
            return;
        }
        // Space ticks the box only when it is visible; otherwise the list handles the key.
        if (event.chKey == VK_SPACE && node->GetCheckBox()->IsVisible()) {
            node->GetCheckBox()->Activate();
            return;
        }
    }
    CListUI::DoEvent(event);
}

}  // namespace kit
