#pragma once
// The accessibility interface of one control: role, name, identifier (the
// layout name, as the description), states, geometry, children, and the
// action, value and text interfaces where the control has them. Created when
// an assistive technology first asks; Qt's cache owns it and the control
// removes it when it goes. Private to the kit.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <vector>

#include "kit/core/control_ui.h"

namespace kit {

class HostWidget;

class ControlAccessible : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface,
                          public QAccessibleTextInterface {
public:
    // The control's interface, created and registered on first use.
    static QAccessibleInterface* For(CControlUI& control);
    // The interface of a window's host widget.
    static QAccessibleInterface* ForHost(HostWidget* host);
    static HostWidget* HostOf(const CControlUI& control);
    // Interfaces of controls alive now; while there are none, nothing needs
    // looking for when controls go.
    static int LiveCount() { return s_live; }

    CControlUI* Control() const { return m_control; }
    // The control is going: nothing may reach it through this interface.
    void Detach() { m_control = nullptr; }
    // Runs an action as a user would; public for queued calls.
    void Perform(const QString& action);

    bool isValid() const override { return m_control != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Action
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

    // Value (sliders and progress bars)
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // Text (edits)
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override;

private:
    explicit ControlAccessible(CControlUI* control) : m_control(control) { ++s_live; }
    ~ControlAccessible() override;
    const std::vector<CControlUI*>& Children() const;
    QString EditText() const;

    static inline int s_live = 0;
    CControlUI* m_control;
    mutable std::vector<CControlUI*> m_children;
    mutable unsigned m_childrenGeneration = 0;
};

}  // namespace kit
