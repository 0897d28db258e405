#pragma once
// A tree: every node is a row of the tree view (a list), indented by its
// level, with a folder button that expands and collapses its children.
// "folderattr", "checkboxattr" and "itemattr" style the node's parts.

#include <functional>
#include <memory>
#include <vector>

#include "kit/control/list_ui.h"
#include "kit/control/option_ui.h"

namespace kit {

class CTreeViewUI;

class CTreeNodeUI : public CListContainerElementUI {
public:
    CTreeNodeUI();
    ~CTreeNodeUI() override;

    std::string_view GetClass() const override { return "TreeNode"; }
    void* GetInterface(std::string_view name) override;

    // Children: the node keeps them in order; the tree view owns them.
    CTreeNodeUI* AddChildNode(std::unique_ptr<CTreeNodeUI> node);
    CTreeNodeUI* AddChildNode(std::unique_ptr<CTreeNodeUI> node, int index);
    bool RemoveChildNode(CTreeNodeUI* node);
    void RemoveAllChildNodes();
    int GetCountChild() const { return static_cast<int>(m_children.size()); }
    CTreeNodeUI* GetChildNode(int index) const;
    int GetChildIndex(const CTreeNodeUI* node) const;
    // True too while the children are still to be made on demand.
    bool IsHasChild() const { return !m_children.empty() || m_makeChildren != nullptr; }
    // Children made only when needed: `make` adds them the first time the
    // node expands or MakeChildren is called. Until then the node is folded
    // and shows as one with children.
    void SetChildrenOnDemand(std::function<void(CTreeNodeUI&)> make);
    bool AreChildrenMade() const { return m_makeChildren == nullptr; }
    // Makes the children on demand now, if they are still to be made.
    void MakeChildren();
    CTreeNodeUI* GetParentNode() const { return m_parentNode; }
    int GetTreeLevel() const;
    CTreeViewUI* GetTreeView() const { return m_treeView; }

    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded);
    // Visible as far as the collapsed ancestors allow.
    bool IsShownInTree() const;

    std::string GetItemText() const;
    void SetItemText(std::string_view text);
    std::string GetText() const override { return GetItemText(); }
    void SetText(std::string_view text) override { SetItemText(text); }
    CCheckBoxUI* GetFolderButton() const { return m_folderButton; }
    CCheckBoxUI* GetCheckBox() const { return m_checkBox; }
    COptionUI* GetItemButton() const { return m_itemButton; }
    bool IsCheckBoxSelected() const;
    void SetCheckBoxSelected(bool selected, bool triggerEvent = false);

    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void Select(bool select) override;

private:
    friend class CTreeViewUI;
    void UpdateIndent();
    void UpdateFolderButton();
    // Descendants in display order.
    void CollectDescendants(std::vector<CTreeNodeUI*>& out) const;
    // The last row of this node's subtree.
    CTreeNodeUI* LastInSubtree();

    CTreeNodeUI* m_parentNode = nullptr;
    CTreeViewUI* m_treeView = nullptr;
    std::vector<CTreeNodeUI*> m_children;
    // Children added before this node joined a tree view.
    std::vector<std::unique_ptr<CTreeNodeUI>> m_pending;
    std::function<void(CTreeNodeUI&)> m_makeChildren;
    bool m_expanded = true;
    int m_indent = 16;
    CControlUI* m_indentSpacer = nullptr;
    CCheckBoxUI* m_folderButton = nullptr;
    CCheckBoxUI* m_checkBox = nullptr;
    COptionUI* m_itemButton = nullptr;
};

class CTreeViewUI : public CListUI {
public:
    std::string_view GetClass() const override { return "TreeView"; }
    void* GetInterface(std::string_view name) override;

    // Adds a top-level node (with any children it already has).
    CControlUI* Add(std::unique_ptr<CControlUI> control) override;
    CControlUI* AddAt(std::unique_ptr<CControlUI> control, int index) override;
    // Removes a node and all its descendants.
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    CTreeNodeUI* GetNode(int index) const;

    void SetAttribute(std::string_view name, std::string_view value) override;
    // Right and Left expand and collapse the selected node, Space ticks its check box.
    void DoEvent(TEventUI& event) override;

private:
    friend class CTreeNodeUI;
    // Inserts node (and its pending children) at a row index; returns the
    // row after its subtree.
    int InsertNode(std::unique_ptr<CTreeNodeUI> node, int row);
    bool m_visibleFolderButton = true;
    bool m_visibleCheckBox = false;
};

}  // namespace kit
