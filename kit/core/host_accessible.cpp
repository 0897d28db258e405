/*
 * Gives Qt's accessibility an interface for each HostWidget through a factory installed once per
 * process. The interface lists, as its children, the controls the window's paint manager draws,
 * followed by any real child widgets. Indices 0 to n-1 are the controls from
 * accessibility::WindowChildren of the root. Indices n and up are QAccessibleWidget's own children
 * shifted by n, and child, childCount and indexOfChild all use this numbering. The control list is
 * rebuilt on every call, so it follows the tree as it is at that moment.
 */
#include "kit/core/host_accessible.h"

#include <QWindow>

#include "kit/core/accessible_mapping.h"
#include "kit/core/control_accessible.h"
#include "kit/core/host_widget.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/window_wnd.h"

namespace kit {
namespace {

// A top-level widget is a Window; an owned widget is a Dialog unless it is a pop-up, which stays a
// Window.
QAccessible::Role WindowRole(const HostWidget* host) {
    // An owned window that is no pop-up is a dialog of its owner.
    if (host->parentWidget() && host->windowType() != Qt::Popup) return QAccessible::Dialog;
    return QAccessible::Window;
}

// nullptr at any step, for example before a paint manager is attached, gives no root and therefore
// no controls.
CControlUI* RootOf(const HostWidget* host) {
    CWindowWnd* window = host ? host->Window() : nullptr;
    CPaintManagerUI* pm = window ? window->GetAttachedPaintManager() : nullptr;
    return pm ? pm->GetRoot() : nullptr;
}

std::vector<CControlUI*> Controls(const HostWidget* host) {
    CControlUI* root = RootOf(host);
    return root ? accessibility::WindowChildren(*root) : std::vector<CControlUI*>{};
}

// Answers only the QWidget key and only for HostWidget objects; returning nullptr lets Qt use its
// own interface.
QAccessibleInterface* Factory(const QString& key, QObject* object) {
    if (key != QLatin1String("QWidget")) return nullptr;
    if (auto* host = dynamic_cast<HostWidget*>(object)) return new HostAccessible(host);
    return nullptr;
}

}  // namespace

HostAccessible::HostAccessible(HostWidget* host) : QAccessibleWidget(host, WindowRole(host)) {}

void HostAccessible::InstallFactory() {
    // The static initializer runs only once, however many HostWidgets call InstallFactory.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

HostWidget* HostAccessible::Host() const { return static_cast<HostWidget*>(widget()); }

int HostAccessible::ControlCount() const { return static_cast<int>(Controls(Host()).size()); }

QAccessibleInterface* HostAccessible::child(int index) const {
    const auto controls = Controls(Host());
    const int count = static_cast<int>(controls.size());
    if (index < 0) return nullptr;
    // With three controls, index 3 becomes QAccessibleWidget::child(0).
    if (index < count) return ControlAccessible::For(*controls[static_cast<size_t>(index)]);
    return QAccessibleWidget::child(index - count);
}

int HostAccessible::childCount() const { return ControlCount() + QAccessibleWidget::childCount(); }

int HostAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // A control interface is matched by its control pointer; it is -1 when that control is not a
    // direct child of the window.
    if (auto* control = dynamic_cast<const ControlAccessible*>(child)) {
        const auto controls = Controls(Host());
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i] == control->Control()) return static_cast<int>(i);
        return -1;
    }
    const int index = QAccessibleWidget::indexOfChild(child);
    // A widget child at base index 0 becomes index 3 when there are three controls.
    return index < 0 ? -1 : ControlCount() + index;
}

QAccessibleInterface* HostAccessible::childAt(int x, int y) const {
    HostWidget* host = Host();
    CControlUI* root = RootOf(host);
    if (!root || !host->Window()) return QAccessibleWidget::childAt(x, y);
    // Qt gives screen coordinates; they are mapped into the widget and then divided by the scale
    // for FindControl.
    const QPoint local = host->mapFromGlobal(QPoint(x, y));
    CControlUI* hit = host->Window()->GetAttachedPaintManager()->FindControl(host->ToLogical(local));
    CControlUI* object = hit ? accessibility::ObjectFor(*hit) : nullptr;
    // The direct child of the window on the way down to the hit.
    while (object && accessibility::ExposedParent(*object)) object = accessibility::ExposedParent(*object);
    return object ? ControlAccessible::For(*object) : QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface* HostAccessible::focusChild() const {
    HostWidget* host = Host();
    CPaintManagerUI* pm = host->Window() ? host->Window()->GetAttachedPaintManager() : nullptr;
    CControlUI* focus = pm ? pm->GetFocus() : nullptr;
    CControlUI* object = focus ? accessibility::ObjectFor(*focus) : nullptr;
    // The focused control is reported only while the host widget itself has Qt focus; when a child
    // widget such as an editor has it, Qt's own answer is used.
    if (object && host->focusWidget() == host) return ControlAccessible::For(*object);
    return QAccessibleWidget::focusChild();
}

QString HostAccessible::text(QAccessible::Text t) const {
    // The accessible name is the window title.
    if (t == QAccessible::Name) return Host()->windowTitle();
    return QAccessibleWidget::text(t);
}

}  // namespace kit
