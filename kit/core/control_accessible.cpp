/*
 * Bridges controls to Qt accessibility. Each control gets one ControlAccessible, registered with
 * QAccessible and found again through the id stored on the control. Tree structure comes from
 * accessibility::ExposedChildren and ExposedParent, cached per g_treeGeneration, and the top
 * exposed control's parent is the host widget's own interface. Geometry scales control positions
 * by the host's scale and maps them to screen coordinates. Actions are deferred through a
 * zero-delay timer and resolved by id again. The value interface is offered only for progress
 * controls and the text interface only for edits.
 */
#include "kit/core/control_accessible.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "kit/control/combo_ui.h"
#include "kit/control/edit_ui.h"
#include "kit/control/list_ui.h"
#include "kit/control/option_ui.h"
#include "kit/control/slider_ui.h"
#include "kit/control/tree_view_ui.h"
#include "kit/core/accessibility.h"
#include "kit/core/accessible_mapping.h"
#include "kit/core/host_widget.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/window_wnd.h"
#include "kit/layout/tab_layout_ui.h"

namespace kit {
namespace {

using accessibility::RoleOf;

// These return Qt's standard action names, which Perform and keyBindingsForAction compare with ==.
QString Press() { return QAccessibleActionInterface::pressAction(); }
QString Toggle() { return QAccessibleActionInterface::toggleAction(); }
QString Increase() { return QAccessibleActionInterface::increaseAction(); }
QString Decrease() { return QAccessibleActionInterface::decreaseAction(); }
QString Focus() { return QAccessibleActionInterface::setFocusAction(); }

// A control counts as shown only when it and every ancestor up to the root report visible.
bool IsShownInWindow(const CControlUI& control) {
    for (const CControlUI* c = &control; c; c = c->GetParent())
        if (!c->IsVisible()) return false;
    return true;
}

// nullptr when the control does not answer the "Progress" interface.
CProgressUI* ProgressOf(CControlUI& control) { return static_cast<CProgressUI*>(control.GetInterface("Progress")); }

}  // namespace

// An existing interface is reused when the control holds a non-zero id that Qt still knows.
// Otherwise a new one is registered, and QAccessible takes ownership of it.
QAccessibleInterface* ControlAccessible::For(CControlUI& control) {
    if (unsigned id = control.GetAccessibleId())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(id)) return known;
    auto* created = new ControlAccessible(&control);
    control.SetAccessibleId(QAccessible::registerAccessibleInterface(created));
    return created;
}

QAccessibleInterface* ControlAccessible::ForHost(HostWidget* host) {
    return host ? QAccessible::queryAccessibleInterface(host) : nullptr;
}

// Walks from manager to window to host widget; a missing link at any step gives nullptr.
HostWidget* ControlAccessible::HostOf(const CControlUI& control) {
    CPaintManagerUI* pm = control.GetManager();
    CWindowWnd* window = pm ? pm->GetWindow() : nullptr;
    return window ? window->GetHostWidget() : nullptr;
}

ControlAccessible::~ControlAccessible() {
    --s_live;
    // Clearing the id makes the next For create and register a fresh interface.
    if (m_control) m_control->SetAccessibleId(0);
}

const std::vector<CControlUI*>& ControlAccessible::Children() const {
    // Rebuilt only when some tree changed since: walking a parent's children
    // one index at a time stays linear.
    if (m_childrenGeneration != accessibility::g_treeGeneration || m_children.empty()) {
        m_children = m_control ? accessibility::ExposedChildren(*m_control) : std::vector<CControlUI*>{};
        m_childrenGeneration = accessibility::g_treeGeneration;
    }
    return m_children;
}

QWindow* ControlAccessible::window() const {
    HostWidget* host = m_control ? HostOf(*m_control) : nullptr;
    return host ? host->windowHandle() : nullptr;
}

// Checks only direct exposed children, in order, against the screen rectangles that rect()
// returns; invisible children are passed over.
QAccessibleInterface* ControlAccessible::childAt(int x, int y) const {
    for (CControlUI* child : Children()) {
        QAccessibleInterface* iface = For(*child);
        if ((iface->state().invisible == 0) && iface->rect().contains(x, y)) return iface;
    }
    return nullptr;
}

QAccessibleInterface* ControlAccessible::parent() const {
    if (!m_control) return nullptr;
    if (CControlUI* above = accessibility::ExposedParent(*m_control)) return For(*above);
    // The topmost exposed control hangs under the host widget's interface, or under none without a
    // host.
    return ForHost(HostOf(*m_control));
}

QAccessibleInterface* ControlAccessible::child(int index) const {
    const auto& children = Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return For(*children[static_cast<size_t>(index)]);
}

int ControlAccessible::childCount() const { return static_cast<int>(Children().size()); }

int ControlAccessible::indexOfChild(const QAccessibleInterface* child) const {
    auto* other = dynamic_cast<const ControlAccessible*>(child);
    if (!other || !other->m_control) return -1;
    const auto& children = Children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == other->m_control) return static_cast<int>(i);
    return -1;
}

QString ControlAccessible::text(QAccessible::Text t) const {
    if (!m_control) return {};
    switch (t) {
        case QAccessible::Name: return accessibility::NameOf(*m_control);
        // Automation finds controls by their layout name; Qt offers no
        // identifier of its own on this bridge.
        case QAccessible::Description: return QString::fromStdString(m_control->GetName());
        case QAccessible::Help: return QString::fromStdString(m_control->GetToolTip());
        // The value is a progress number, an edit's text (masked for passwords) or a combo's text,
        // checked in that order.
        case QAccessible::Value:
            if (CProgressUI* progress = ProgressOf(*m_control)) return QString::number(progress->GetValue());
            if (m_control->GetInterface("Edit")) return EditText();
            if (m_control->GetInterface("Combo")) return QString::fromStdString(m_control->GetText());
            return {};
        default: return {};
    }
}

QRect ControlAccessible::rect() const {
    HostWidget* host = m_control ? HostOf(*m_control) : nullptr;
    if (!host) return {};
    const UiRect& rc = m_control->GetPos();
    const double s = host->Scale();
    // Positions are scaled and truncated. Example: (10,20) with size 100x30 at scale 1.5 gives a
    // local rectangle (15,30,150,45), which is then moved to screen coordinates.
    QRect local(static_cast<int>(rc.left * s), static_cast<int>(rc.top * s), static_cast<int>(rc.GetWidth() * s),
                static_cast<int>(rc.GetHeight() * s));
    return QRect(host->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role ControlAccessible::role() const {
    return m_control ? RoleOf(*m_control) : QAccessible::NoRole;
}

QAccessible::State ControlAccessible::state() const {
    QAccessible::State s;
    if (!m_control) {
        s.invalid = true;
        return s;
    }
    CControlUI& c = *m_control;
    if (!IsShownInWindow(c)) {
        s.invisible = true;
        s.offscreen = true;
    }
    if (!c.IsEnabledInTree()) s.disabled = true;
    CControlUI* focus = c.GetManager() ? c.GetManager()->GetFocus() : nullptr;
    if (c.IsTabStop()) s.focusable = true;
    // Focus is compared through ObjectFor, so focus inside a control that is exposed as one object
    // reports on that object.
    if (focus && accessibility::ObjectFor(*focus) == &c) s.focused = true;
    const QAccessible::Role r = RoleOf(c);
    if (auto* option = static_cast<COptionUI*>(c.GetInterface("Option"))) {
        s.checkable = true;
        s.checked = option->IsSelected();
    }
    if (auto* item = dynamic_cast<IListItemUI*>(&c)) {
        s.selectable = true;
        s.selected = item->IsSelected();
        s.focusable = true;
    }
    if (auto* node = static_cast<CTreeNodeUI*>(c.GetInterface("TreeNode")); node && node->IsHasChild()) {
        s.expandable = true;
        s.expanded = node->IsExpanded();
        s.collapsed = !node->IsExpanded();
    }
    if (r == QAccessible::PageTab) {
        auto* tabs = static_cast<CTabLayoutUI*>(c.GetParent()->GetInterface("TabLayout"));
        s.selectable = true;
        s.selected = tabs->GetItemAt(tabs->GetCurSel()) == &c;
    }
    if (r == QAccessible::ComboBox) {
        s.hasPopup = true;
        s.expanded = static_cast<CComboUI*>(c.GetInterface("Combo"))->IsDropped();
    }
    if (auto* edit = static_cast<CEditUI*>(c.GetInterface("Edit"))) {
        s.editable = !edit->IsReadOnly();
        s.readOnly = edit->IsReadOnly();
        s.passwordEdit = edit->IsPasswordMode();
    }
    // Display-only roles are reported as read-only whatever the checks above set.
    if (r == QAccessible::StaticText || r == QAccessible::Graphic || r == QAccessible::Grouping ||
        r == QAccessible::ProgressBar)
        s.readOnly = true;
    return s;
}

void* ControlAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (!m_control) return nullptr;
    switch (type) {
        // Every live control offers actions; the value and text interfaces depend on what the
        // control answers.
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface*>(this);
        case QAccessible::ValueInterface:
            return ProgressOf(*m_control) ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        case QAccessible::TextInterface:
            return m_control->GetInterface("Edit") ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
        default: return nullptr;
    }
}

// ---------------------------------------------------------------- actions

QStringList ControlAccessible::actionNames() const {
    QStringList names;
    // A disabled control has no actions. Example: an enabled check box that is a tab stop lists
    // press, toggle and setFocus.
    if (!m_control || !m_control->IsEnabledInTree()) return names;
    CControlUI& c = *m_control;
    switch (RoleOf(c)) {
        case QAccessible::PushButton:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::ListItem:
        case QAccessible::PageTab: names << Press(); break;
        case QAccessible::CheckBox: names << Press() << Toggle(); break;
        case QAccessible::TreeItem:
            names << Press();
            if (static_cast<CTreeNodeUI*>(c.GetInterface("TreeNode"))->IsHasChild()) names << Toggle();
            break;
        case QAccessible::Slider: names << Increase() << Decrease(); break;
        default: break;
    }
    if (c.IsTabStop()) names << Focus();
    return names;
}

void ControlAccessible::doAction(const QString& action) {
    if (!m_control) return;
    // Handlers may open modal dialogs: run the action after the caller (the
    // accessibility bus) has had its answer, as a click would.
    const QAccessible::Id id = m_control->GetAccessibleId();
    // The id, not this, is captured. When the timer fires, the interface is looked up again, and
    // nothing runs if it is no longer registered.
    QTimer::singleShot(0, QCoreApplication::instance(), [id, action] {
        if (auto* self = dynamic_cast<ControlAccessible*>(QAccessible::accessibleInterface(id))) self->Perform(action);
    });
}

// The checks are repeated because the control may have changed between the request and the timer.
void ControlAccessible::Perform(const QString& action) {
    if (!m_control || !m_control->IsEnabledInTree()) return;
    CControlUI& c = *m_control;
    CControlUI* parentControl = c.GetParent();
    if (action == Focus()) {
        // The host window is activated first so that the control's focus lands in a window that
        // has keyboard focus.
        if (HostWidget* host = HostOf(c)) {
            host->activateWindow();
            host->setFocus(Qt::OtherFocusReason);
        }
        c.SetFocus();
    } else if (action == Press()) {
        // A list item is selected through its parent combo when there is one, otherwise through
        // its owning list.
        if (auto* item = dynamic_cast<IListItemUI*>(&c)) {
            if (auto* combo = parentControl ? static_cast<CComboUI*>(parentControl->GetInterface("Combo")) : nullptr)
                combo->SelectItem(combo->GetItemIndex(&c), false, true);
            else if (CListUI* list = item->GetOwner())
                list->SelectItem(item->GetIndex(), true, true);
        } else if (RoleOf(c) == QAccessible::PageTab) {
            static_cast<CTabLayoutUI*>(parentControl->GetInterface("TabLayout"))->SelectItem(&c);
        } else {
            c.Activate();
        }
    } else if (action == Toggle()) {
        if (auto* node = static_cast<CTreeNodeUI*>(c.GetInterface("TreeNode")))
            node->SetExpanded(!node->IsExpanded());
        else
            c.Activate();
    } else if (action == Increase() || action == Decrease()) {
        // The slider moves by one change step up or down, through ChangeValue as a user's move
        // would.
        if (auto* slider = static_cast<CSliderUI*>(c.GetInterface("Slider")))
            slider->ChangeValue(slider->GetValue() + (action == Increase() ? 1 : -1) * slider->GetChangeStep());
    }
}

QStringList ControlAccessible::keyBindingsForAction(const QString& action) const {
    // These are the keys reported for each action; Focus has none.
    if (action == Press() || action == Toggle()) return {QStringLiteral("space")};
    if (action == Increase()) return {QStringLiteral("Right")};
    if (action == Decrease()) return {QStringLiteral("Left")};
    return {};
}

// ---------------------------------------------------------------- value

QVariant ControlAccessible::currentValue() const {
    CProgressUI* progress = m_control ? ProgressOf(*m_control) : nullptr;
    return progress ? QVariant(progress->GetValue()) : QVariant();
}

void ControlAccessible::setCurrentValue(const QVariant& value) {
    // A progress bar only shows; a slider moves as under the user's hand.
    auto* slider = m_control ? static_cast<CSliderUI*>(m_control->GetInterface("Slider")) : nullptr;
    // The value is rounded to the nearest integer. A disabled control, or one that is not a
    // slider, ignores it.
    if (slider && m_control->IsEnabledInTree()) slider->ChangeValue(qRound(value.toDouble()));
}

QVariant ControlAccessible::maximumValue() const {
    CProgressUI* progress = m_control ? ProgressOf(*m_control) : nullptr;
    return progress ? QVariant(progress->GetMaxValue()) : QVariant();
}

QVariant ControlAccessible::minimumValue() const {
    CProgressUI* progress = m_control ? ProgressOf(*m_control) : nullptr;
    return progress ? QVariant(progress->GetMinValue()) : QVariant();
}

QVariant ControlAccessible::minimumStepSize() const {
    auto* slider = m_control ? static_cast<CSliderUI*>(m_control->GetInterface("Slider")) : nullptr;
    // A slider reports its change step; any other control reports 1.
    return QVariant(slider ? slider->GetChangeStep() : 1);
}

// ---------------------------------------------------------------- text

QString ControlAccessible::EditText() const {
    auto* edit = m_control ? static_cast<CEditUI*>(m_control->GetInterface("Edit")) : nullptr;
    if (!edit) return {};
    QString text = QString::fromStdString(edit->GetText());
    // A password is never read out.
    return edit->IsPasswordMode() ? QString(text.size(), QChar(0x2022)) : text;
}

// The cursor is reported at the end of the text.
int ControlAccessible::cursorPosition() const { return characterCount(); }

QString ControlAccessible::text(int start, int end) const {
    const QString all = EditText();
    // Example with "hello": start -2 becomes 0 and end 3 gives "hel". A negative end means up to
    // the end, and an end below start becomes start, giving an empty string.
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size()) : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
}

int ControlAccessible::characterCount() const { return static_cast<int>(EditText().size()); }

QString ControlAccessible::attributes(int offset, int* start, int* end) const {
    *start = *end = offset;
    return {};
}

}  // namespace kit
