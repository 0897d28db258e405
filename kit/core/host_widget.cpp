/*
 * Turns Qt widget events into Win32-style messages and passes them to a CWindowWnd's Dispatch
 * through Send, packing WPARAM and LPARAM as those messages expect. Mouse positions are divided by
 * the paint manager's scale so that controls see logical units, and painting scales back up.
 * Presses on the resize band or the caption are not passed to controls: they start a system resize
 * or move, or else a manual one tracked over press, move and release. The destructor clears
 * m_window, after which Send does nothing.
 */
#include "kit/core/host_widget.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include "kit/core/accessibility.h"
#include "kit/core/control_ui.h"
#include "kit/core/host_accessible.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_messages.h"
#include "kit/core/ui_theme.h"
#include "kit/core/virtual_key_map.h"
#include "kit/core/window_wnd.h"
#include "platform/startup_figures.h"

namespace kit {
namespace {

// Left button with Ctrl gives MK_LBUTTON | MK_CONTROL; the middle button is not reported here.
WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM s = 0;
    if (buttons & Qt::LeftButton) s |= MK_LBUTTON;
    if (buttons & Qt::RightButton) s |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier) s |= MK_SHIFT;
    if (mods & Qt::ControlModifier) s |= MK_CONTROL;
    if (mods & Qt::AltModifier) s |= MK_ALT;
    return s;
}

LPARAM KeyLParam(const QKeyEvent* e) {
    LPARAM l = 1;  // repeat count
    if (e->modifiers() & Qt::ShiftModifier) l |= KEYSTATE_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) l |= KEYSTATE_CONTROL;
    if (e->modifiers() & Qt::AltModifier) l |= KEYSTATE_ALT;
    if (e->isAutoRepeat()) l |= 0x40000000;  // previous key state: down
    return l;
}

}  // namespace

HostWidget::HostWidget(CWindowWnd* window, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), m_window(window) {
    // Tracking makes move events arrive with no button held, which hover and cursor updates need.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Input methods are off, so typed text reaches the window only through the key events' text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAutoFillBackground(false);
    HostAccessible::InstallFactory();
}

HostWidget::~HostWidget() {
    // Deleted with its owner: the window object learns that its window is gone.
    if (CWindowWnd* w = m_window) {
        // m_window is cleared before OnNativeGone, so any Send made during that call does nothing.
        m_window = nullptr;
        w->OnNativeGone();
    }
}

double HostWidget::Scale() const {
    CPaintManagerUI* pm = m_window ? m_window->GetAttachedPaintManager() : nullptr;
    // The manager's scale is a percentage: 150 gives 1.5. Without a manager the scale is 1.
    return pm ? pm->GetScale() / 100.0 : 1.0;
}

UiPoint HostWidget::ToLogical(QPointF p) const {
    const double s = Scale();
    // Division truncates: device x 100 at scale 1.5 gives logical x 66.
    return {static_cast<int>(p.x() / s), static_cast<int>(p.y() / s)};
}

LRESULT HostWidget::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
    return m_window ? m_window->Dispatch(msg, wParam, lParam) : 0;
}

void HostWidget::paintEvent(QPaintEvent* event) {
    CPaintManagerUI* pm = m_window ? m_window->GetAttachedPaintManager() : nullptr;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // A translucent window first clears the dirty area to transparent, so semi-transparent pixels
    // do not pile up on the last frame.
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(event->rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Without a manager only that clear happens.
    if (!pm) return;
    const double s = Scale();
    painter.scale(s, s);
    UiSize size = m_window->GetClientSize();
    // The clip is in logical units, because the painter is already scaled.
    if (pm->GetRoundCorner().cx > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, size.cx, size.cy), pm->GetRoundCorner().cx, pm->GetRoundCorner().cy);
        painter.setClipPath(path);
    }
    QRect r = event->rect();
    // Widens the logical rectangle by one unit before and two after to cover pixels cut by
    // truncation. At scale 1.5 a device span of 10 to 19 gives 5 to 15.
    UiRect logical{static_cast<int>(r.left() / s) - 1, static_cast<int>(r.top() / s) - 1,
                   static_cast<int>((r.right() + 1) / s) + 2, static_cast<int>((r.bottom() + 1) / s) + 2};
    pm->Paint(painter, logical);
    platform::StartupFigures::MarkOnce("first paint");
}

Qt::Edges HostWidget::ResizeEdges(QPointF p) const {
    CPaintManagerUI* pm = m_window ? m_window->GetAttachedPaintManager() : nullptr;
    // A maximized or full-screen window has no resize band.
    if (!pm || isMaximized() || isFullScreen()) return {};
    const UiRect box = pm->GetSizeBox();
    const UiPoint pt = ToLogical(p);
    const UiSize size = m_window->GetClientSize();
    Qt::Edges edges;
    // The size box widths are logical units: a left of 4 makes x 0 to 3 the left edge. A window
    // narrower than the band can report both left and right.
    if (pt.x < box.left) edges |= Qt::LeftEdge;
    if (pt.x >= size.cx - box.right) edges |= Qt::RightEdge;
    if (pt.y < box.top) edges |= Qt::TopEdge;
    if (pt.y >= size.cy - box.bottom) edges |= Qt::BottomEdge;
    return edges;
}

void HostWidget::ResizeManually(QPoint global) {
    // The offset is applied to the geometry saved at the press, not to the current geometry, so
    // rounding does not build up over many moves.
    const QPoint d = global - m_resizeStart;
    QRect g = m_resizeGeometry;
    const QSize min = minimumSize();
    // Each edge stops where the minimum size would be broken: with the right edge at 299 and a
    // minimum width of 100, the left edge can go no further than 200.
    if (m_manualResize & Qt::LeftEdge) g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - min.width()));
    if (m_manualResize & Qt::RightEdge) g.setRight(std::max(g.right() + d.x(), g.left() + min.width() - 1));
    if (m_manualResize & Qt::TopEdge) g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - min.height()));
    if (m_manualResize & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + d.y(), g.top() + min.height() - 1));
    setGeometry(g);
}

void HostWidget::mousePressEvent(QMouseEvent* e) {
    UiPoint pt = ToLogical(e->position());
    CPaintManagerUI* pm = m_window ? m_window->GetAttachedPaintManager() : nullptr;
    // The resize band comes before the caption and the controls; such a press never reaches a
    // control.
    if (const Qt::Edges edges = ResizeEdges(e->position()); e->button() == Qt::LeftButton && edges) {
        // The window's edges resize it: through the window system when it can.
        if (!(windowHandle() && windowHandle()->startSystemResize(edges))) {
            m_manualResize = edges;
            m_resizeStart = e->globalPosition().toPoint();
            m_resizeGeometry = geometry();
        }
        return;
    }
    if (e->button() == Qt::LeftButton && pm && pm->IsCaptionPoint(pt)) {
        // Dragging by the caption: let the window system move us when it can.
        if (!(windowHandle() && windowHandle()->startSystemMove())) {
            m_manualDrag = true;
            // The offset is taken from the frame's top-left, which move() positions, so the cursor
            // keeps its place in the frame while dragging.
            m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
        }
        return;
    }
    LPARAM pos = MakeLParam(pt.x, pt.y);
    WPARAM ks = KeyState(e->buttons(), e->modifiers());
    switch (e->button()) {
        case Qt::LeftButton: Send(WM_LBUTTONDOWN, ks, pos); break;
        case Qt::RightButton: Send(WM_RBUTTONDOWN, ks, pos); break;
        case Qt::MiddleButton: Send(WM_MBUTTONDOWN, ks, pos); break;
        // The X button number goes in the high word of WPARAM.
        case Qt::BackButton: Send(WM_XBUTTONDOWN, ks | (XBUTTON1 << 16), pos); break;
        case Qt::ForwardButton: Send(WM_XBUTTONDOWN, ks | (XBUTTON2 << 16), pos); break;
        default: break;
    }
}

void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
    // The release that ends a manual resize or drag is not passed to the controls.
    if (m_manualResize && e->button() == Qt::LeftButton) {
        m_manualResize = {};
        return;
    }
    if (m_manualDrag && e->button() == Qt::LeftButton) {
        m_manualDrag = false;
        return;
    }
    UiPoint pt = ToLogical(e->position());
    LPARAM pos = MakeLParam(pt.x, pt.y);
    // At release, buttons() no longer includes the button just released.
    WPARAM ks = KeyState(e->buttons(), e->modifiers());
    switch (e->button()) {
        case Qt::LeftButton: Send(WM_LBUTTONUP, ks, pos); break;
        case Qt::RightButton: Send(WM_RBUTTONUP, ks, pos); break;
        case Qt::MiddleButton: Send(WM_MBUTTONUP, ks, pos); break;
        case Qt::BackButton: Send(WM_XBUTTONUP, ks | (XBUTTON1 << 16), pos); break;
        case Qt::ForwardButton: Send(WM_XBUTTONUP, ks | (XBUTTON2 << 16), pos); break;
        default: break;
    }
}

void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    UiPoint pt = ToLogical(e->position());
    CPaintManagerUI* pm = m_window ? m_window->GetAttachedPaintManager() : nullptr;
    // A caption double click is sent as a non-client message carrying screen coordinates, not
    // logical ones.
    if (e->button() == Qt::LeftButton && pm && pm->IsCaptionPoint(pt)) {
        QPoint g = e->globalPosition().toPoint();
        Send(WM_NCLBUTTONDBLCLK, 2 /* caption */, MakeLParam(g.x(), g.y()));
        return;
    }
    // A double click of any other button is handled as one more press.
    if (e->button() == Qt::LeftButton)
        Send(WM_LBUTTONDBLCLK, KeyState(e->buttons(), e->modifiers()), MakeLParam(pt.x, pt.y));
    else
        mousePressEvent(e);
}

void HostWidget::mouseMoveEvent(QMouseEvent* e) {
    // While a manual resize or drag runs, moves are not passed to the controls.
    if (m_manualResize) {
        ResizeManually(e->globalPosition().toPoint());
        return;
    }
    if (m_manualDrag) {
        move(e->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    UiPoint pt = ToLogical(e->position());
    Send(WM_MOUSEMOVE, KeyState(e->buttons(), e->modifiers()), MakeLParam(pt.x, pt.y));
    if (const Qt::Edges edges = ResizeEdges(e->position())) {
        const bool diagonal = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
        // Top-left and bottom-right corners take the diagonal cursor that runs from top-left to
        // bottom-right; the other two corners take the opposite one.
        const bool backslash = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(diagonal ? (backslash ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                  : (edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor
                                                             : Qt::SizeVerCursor);
        return;
    }
    CPaintManagerUI* pm = m_window ? m_window->GetAttachedPaintManager() : nullptr;
    CControlUI* hover = pm ? pm->GetHover() : nullptr;
    // The I-beam shows only over an Edit that is enabled through its whole tree.
    setCursor(hover && hover->GetClass() == "Edit" && hover->IsEnabledInTree() ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void HostWidget::wheelEvent(QWheelEvent* e) {
    // High-resolution wheels deliver fractions of a notch; pass them on as
    // they come so scrolling stays smooth.
    int delta = e->angleDelta().y();
    // A purely horizontal scroll has y 0 and is dropped.
    if (delta == 0) return;
    UiPoint pt = ToLogical(e->position());
    WPARAM ks = KeyState(e->buttons(), e->modifiers());
    // Key state goes in the low word and the signed delta, cut to 16 bits, in the high word: -120
    // becomes 0xFF88.
    Send(WM_MOUSEWHEEL, (ks & 0xFFFF) | (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16),
         MakeLParam(pt.x, pt.y));
}

void HostWidget::keyPressEvent(QKeyEvent* e) {
    UINT vk = VirtualKeyFromQt(e->key(), e->nativeVirtualKey(), e->modifiers() & Qt::KeypadModifier);
    const bool alt = e->modifiers() & Qt::AltModifier;
    // With Alt held the key goes out as a system key, as in Win32.
    if (vk) Send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, KeyLParam(e));
    // Text typed with Ctrl or Alt is not sent as characters, so shortcuts do not type. Control
    // characters and DEL are filtered out too, and toUcs4 sends a character outside the BMP as one
    // WM_CHAR, not as two halves.
    if (m_window && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (char32_t c : e->text().toUcs4())
            if (c >= 0x20 && c != 0x7F) Send(WM_CHAR, c, KeyLParam(e));
    }
}

void HostWidget::keyReleaseEvent(QKeyEvent* e) {
    UINT vk = VirtualKeyFromQt(e->key(), e->nativeVirtualKey(), e->modifiers() & Qt::KeypadModifier);
    // Releasing Alt itself counts as Alt, because the modifier may already be gone by that
    // release.
    const bool alt = (e->modifiers() & Qt::AltModifier) || e->key() == Qt::Key_Alt;
    if (vk) Send(alt ? WM_SYSKEYUP : WM_KEYUP, vk, KeyLParam(e));
}

void HostWidget::leaveEvent(QEvent*) { Send(WM_MOUSELEAVE, 0, 0); }

void HostWidget::resizeEvent(QResizeEvent*) {
    if (!m_window) return;
    // The window object is told before the client size is read for WM_SIZE below.
    m_window->OnHostResized();
    // Rounded windows are cut to their shape: without a compositor the
    // transparent corners would show black.
    if (CPaintManagerUI* pm = m_window->GetAttachedPaintManager(); pm && pm->GetRoundCorner().cx > 0) {
        const double s = Scale();
        QPainterPath path;
        // A mask works in device pixels, so the radii are multiplied by the scale here, unlike in
        // paintEvent, where the painter already scales.
        path.addRoundedRect(QRectF(0, 0, width(), height()), pm->GetRoundCorner().cx * s, pm->GetRoundCorner().cy * s);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    UiSize s = m_window->GetClientSize();
    // WM_SIZE carries the logical client size.
    Send(WM_SIZE, 0, MakeLParam(s.cx, s.cy));
}

void HostWidget::moveEvent(QMoveEvent*) {
    QPoint p = pos();
    // WM_MOVE carries the widget's unscaled position.
    Send(WM_MOVE, 0, MakeLParam(p.x(), p.y()));
}

void HostWidget::closeEvent(QCloseEvent* e) {
    // The window system asked to close: that is a WM_CLOSE like any other,
    // and its handling decides.
    e->ignore();
    Send(WM_CLOSE, 0, 0);
}

// wParam is 1 when shown and 0 when hidden, as in hideEvent.
void HostWidget::showEvent(QShowEvent*) { Send(WM_SHOWWINDOW, 1, 0); }

void HostWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // A screen reader hears of the window first; then of the control that
    // has the keyboard inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Queued, so this runs after the focus-in has been handled, and reads whichever
            // control has focus at that point.
            CPaintManagerUI* pm = m_window ? m_window->GetAttachedPaintManager() : nullptr;
            if (CControlUI* focus = pm ? pm->GetFocus() : nullptr) accessibility::FocusMoved(*focus);
        },
        Qt::QueuedConnection);
}
void HostWidget::hideEvent(QHideEvent*) { Send(WM_SHOWWINDOW, 0, 0); }

bool HostWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        CPaintManagerUI* pm = m_window ? m_window->GetAttachedPaintManager() : nullptr;
        CControlUI* c = pm ? pm->FindControl(ToLogical(help->pos())) : nullptr;
        std::string tip = c ? c->GetToolTip() : std::string();
        // The tip comes from the control under the cursor; an empty tip hides any open tooltip,
        // and returning true consumes the event.
        if (tip.empty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
        return true;
    }
    return QWidget::event(e);
}

}  // namespace kit
