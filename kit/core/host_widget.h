#pragma once
// The Qt widget behind a CWindowWnd: turns Qt's events into window messages
// and paints through the window's paint manager. Private to the kit.

#include <QEvent>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "kit/core/ui_types.h"

namespace kit {

class CWindowWnd;

class HostWidget : public QWidget {
public:
    HostWidget(CWindowWnd* window, QWidget* owner, Qt::WindowFlags flags);
    ~HostWidget() override;

    CWindowWnd* Window() const { return m_window; }
    void Detach() { m_window = nullptr; }
    double Scale() const;
    UiPoint ToLogical(QPointF p) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    // Tab belongs to the control tree, never to Qt's own focus chain.
    bool focusNextPrevChild(bool) override { return false; }

private:
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window edges under a point of the layout's size box (none when the
    // window has no size box or is maximised).
    Qt::Edges ResizeEdges(QPointF p) const;
    void ResizeManually(QPoint global);
    bool m_manualDrag = false;
    Qt::Edges m_manualResize;
    QPoint m_resizeStart;
    QRect m_resizeGeometry;
    QPoint m_dragOffset;
    int m_wheelRemainder = 0;
    CWindowWnd* m_window;
};

}  // namespace kit
