#pragma once
// The accessibility interface of a kit window: a window (or dialog) whose
// children are the controls its paint manager draws, followed by any real
// child widgets (an edit's editor while it is open). Private to the kit.

#include <QAccessibleWidget>

namespace kit {

class HostWidget;

class HostAccessible : public QAccessibleWidget {
public:
    explicit HostAccessible(HostWidget* host);

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    // Lets Qt ask us for the interface of every HostWidget.
    static void InstallFactory();

private:
    HostWidget* Host() const;
    int ControlCount() const;
};

}  // namespace kit
