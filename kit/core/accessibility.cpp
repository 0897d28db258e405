/*
 * Turns control changes into accessibility events and delivers them to the sink set with
 * SetEventSink, or otherwise to Qt's bridge. Announce maps each Change to a plain event, a value
 * event or a state-change event on the control's registered interface. Added and Removed raise the
 * tree generation before checking for listeners, so cached child lists rebuild either way. Removed
 * also detaches and deletes the interfaces of the leaving subtree.
 */
#include "kit/core/accessibility.h"

#include <QAccessible>

#include "kit/core/accessible_mapping.h"
#include "kit/core/control_accessible.h"
#include "kit/core/paint_manager_ui.h"

namespace kit::accessibility {
namespace {

// When set, the sink takes every event and counts as listening even if no assistive technology is
// active.
EventSink g_sink = nullptr;

bool Listening() { return g_sink || QAccessible::isActive(); }

void Deliver(QAccessibleEvent* event) {
    if (g_sink) g_sink(event);
    else QAccessible::updateAccessibility(event);
}

void Send(QAccessibleInterface* iface, QAccessible::Event type) {
    QAccessibleEvent event(iface, type);
    Deliver(&event);
}

void SendState(QAccessibleInterface* iface, void (*mark)(QAccessible::State&)) {
    // The state passed to the callback marks which states changed, not their new values; listeners
    // read the current values from the interface.
    QAccessible::State changed;
    mark(changed);
    QAccessibleStateChangeEvent event(iface, changed);
    Deliver(&event);
}

}  // namespace

void SetEventSink(EventSink sink) { g_sink = sink; }

void Announce(CControlUI& control, Change change) {
    if (!Listening()) return;
    QAccessibleInterface* iface = QAccessible::accessibleInterface(control.GetAccessibleId());
    if (!iface) return;
    switch (change) {
        case Change::Name: Send(iface, QAccessible::NameChanged); break;
        case Change::Value:
            if (QAccessibleValueInterface* value = iface->valueInterface()) {
                QAccessibleValueChangeEvent event(iface, value->currentValue());
                Deliver(&event);
            } else {
                // A combo's value is its choice; the bridge announces its new name.
                Send(iface, QAccessible::ValueChanged);
            }
            break;
        case Change::Checked: SendState(iface, [](QAccessible::State& s) { s.checked = true; }); break;
        case Change::Enabled: SendState(iface, [](QAccessible::State& s) { s.disabled = true; }); break;
        case Change::Shown: Send(iface, QAccessible::ObjectShow); break;
        case Change::Hidden: Send(iface, QAccessible::ObjectHide); break;
        case Change::Selected:
            // The event type follows the interface's current selection state, so this must run
            // after the selection has changed.
            Send(iface, iface->state().selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
            break;
        case Change::Expanded:
            // Both flags are marked because expanding clears collapsed and collapsing clears
            // expanded.
            SendState(iface, [](QAccessible::State& s) { s.expanded = s.collapsed = true; });
            break;
    }
}

void FocusMoved(CControlUI& control) {
    if (!Listening()) return;
    // Focus is reported on the object that stands for the control, such as the tree node around a
    // caption, and nothing is sent when no object covers it.
    CControlUI* object = ObjectFor(control);
    if (!object) return;
    Send(ControlAccessible::For(*object), QAccessible::Focus);
}

void Added(CControlUI& control) {
    TreeChanged();
    if (!Listening()) return;
    // Only a tree an assistive technology has seen needs telling.
    CControlUI* parent = ExposedParent(control);
    // A parent with id 0 has never had an interface made, so nothing above it has been seen yet.
    if (!parent || parent->GetAccessibleId() == 0) return;
    // Created is sent only when the control is its own object; an inner part or a hidden wrapper
    // reorders the parent instead.
    if (IsExposed(control) && ObjectFor(control) == &control)
        Send(ControlAccessible::For(control), QAccessible::ObjectCreated);
    else
        Send(ControlAccessible::For(*parent), QAccessible::ObjectReorder);
}

void Removed(CControlUI& subtree) {
    TreeChanged();
    // With no live interfaces, there is nothing in the subtree to tear down.
    if (ControlAccessible::LiveCount() == 0) return;
    subtree.ForEach([](CControlUI& c) {
        const unsigned id = c.GetAccessibleId();
        if (id == 0) return;
        auto* iface = dynamic_cast<ControlAccessible*>(QAccessible::accessibleInterface(id));
        // Destroyed is sent while the interface is still attached and can answer; it is then
        // detached, the id cleared, and the interface deleted, so a later request builds a fresh
        // one.
        if (iface && Listening()) Send(iface, QAccessible::ObjectDestroyed);
        if (iface) iface->Detach();
        c.SetAccessibleId(0);
        QAccessible::deleteAccessibleInterface(id);
    });
}

void TextsChanged() {
    // Runs only on the UI thread.
    if (!Listening() || !CPaintManagerUI::IsUiThread()) return;
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers()) {
        if (!pm->GetRoot()) continue;
        pm->GetRoot()->ForEach([](CControlUI& c) {
            // Combos are included because their name follows their current choice.
            if (c.GetAccessibleId() != 0 && (c.IsResourceText() || c.GetInterface("Combo")))
                Announce(c, Change::Name);
        });
    }
}

}  // namespace kit::accessibility
