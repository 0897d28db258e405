/*
 * Gives each CWindowWnd a frameless Qt top-level widget (HostWidget) and a process-wide integer
 * handle, and delivers messages in the (number, wParam, lParam) shape. SendMessage dispatches at
 * once on the UI thread, while PostMessage queues an event on the window's MessagePort. A
 * mutex-guarded registry maps each handle to its window and port. Create adds the entry;
 * ReleaseNative and OnNativeGone remove it before the widget and port are deleted later, so a
 * stale handle finds nothing. Sizes are kept in layout units and multiplied by the paint manager's
 * scale when applied to the widget, and modal loops, timers and focus changes end in the same
 * messages.
 */
#include "kit/core/window_wnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "kit/core/host_widget.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"

namespace kit {

// Receives posted messages for one window on the UI thread. Qt keeps the
// events posted to one object in order and drops them when it is deleted.
class MessagePort : public QObject {
public:
    // A private event type; event() handles only this type and leaves every other event to
    // QObject.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x3D1);
    struct Posted : QEvent {
        Posted(UINT m, WPARAM w, LPARAM l) : QEvent(kType), msg(m), wParam(w), lParam(l) {}
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    explicit MessagePort(CWindowWnd* window) : m_window(window) {}
    // Called just before deleteLater, so events still queued for a destroyed window are swallowed
    // here instead of being dispatched.
    void Detach() { m_window = nullptr; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kType) return QObject::event(e);
        auto* p = static_cast<Posted*>(e);
        if (m_window) m_window->Dispatch(p->msg, p->wParam, p->lParam);
        return true;
    }

private:
    CWindowWnd* m_window;
};

namespace {

// Where a window may go on a screen. The offscreen platform's pretend screen
// is no place a user looks at: there a window keeps its layout's size.
QRect ScreenArea(QScreen* screen) {
    // A 32768-unit square, so the size limits of FitInto and CenterWindow, made for a real screen,
    // do not apply to offscreen windows.
    constexpr int kUnbounded = 1 << 15;
    if (!screen || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QRect(0, 0, kUnbounded, kUnbounded);
    QRect area = screen->availableGeometry();
    // At a fractional scale the area in device-independent pixels is rounded
    // up (1366 pixels at 150 % are 911 units, 1367 pixels): one unit less.
    const qreal ratio = screen->devicePixelRatio();
    // Ratio 1.5 trims the right and bottom edges by one unit; integer ratios such as 1 or 2 keep
    // the area unchanged.
    if (ratio != std::floor(ratio)) area.adjust(0, 0, -1, -1);
    return area;
}

// Handles come from next, which starts at 1 and only grows, so 0 stays None and no handle is
// handed out twice; every map access holds mutex because handles are used from other threads.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, std::pair<CWindowWnd*, MessagePort*>> windows;
    std::atomic<std::uint64_t> next{1};
};

Registry& Reg() {
    static Registry r;
    return r;
}

// Keyboard focus moving between our windows becomes WM_KILLFOCUS / WM_SETFOCUS
// carrying the other window's handle.
void WatchFocus() {
    // Connects once per process, and only once qApp exists.
    static bool connected = false;
    if (connected || !qApp) return;
    connected = true;
    // A QPointer becomes null when its window is deleted, so focus leaving a destroyed window
    // sends no WM_KILLFOCUS.
    static QPointer<QWindow> previous;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
        auto handleOf = [](QWindow* w) -> WindowHandle {
            if (!w) return WindowHandle::None;
            // Only a HostWidget whose QWindow matches and that still has a kit window counts;
            // focus moving to any other window maps to None and sends nothing.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* host = dynamic_cast<HostWidget*>(top); host && host->windowHandle() == w && host->Window())
                    return host->Window()->GetHWND();
            return WindowHandle::None;
        };
        WindowHandle from = handleOf(previous.data());
        WindowHandle to = handleOf(now);
        previous = now;
        // The window losing focus hears first, then the one gaining it; each gets the other's
        // handle in wParam.
        if (from != WindowHandle::None)
            SendMessage(from, WM_KILLFOCUS, static_cast<WPARAM>(to), 0);
        if (to != WindowHandle::None) SendMessage(to, WM_SETFOCUS, static_cast<WPARAM>(from), 0);
    });
}

}  // namespace

// pm is set only by AttachPaintManager, and modal points at a stack object inside ShowModal.
// closeCode holds the wParam of the last WM_CLOSE dispatched and is what ShowModal returns.
struct CWindowWnd::Native {
    WindowHandle handle = WindowHandle::None;
    WindowHandle owner = WindowHandle::None;
    HostWidget* host = nullptr;
    MessagePort* port = nullptr;
    CPaintManagerUI* pm = nullptr;
    UINT style = 0;
    UINT exStyle = 0;
    UINT closeCode = 0;
    std::string className;
    UiSize logicalSize;
    struct Modal {
        QEventLoop loop;
        UINT code = 0;
    };
    Modal* modal = nullptr;
    std::map<UINT, std::unique_ptr<QTimer>> timers;
};

CWindowWnd::CWindowWnd() : m_native(std::make_unique<Native>()) {}

CWindowWnd::~CWindowWnd() {
    // Destroyed while the native window still exists (e.g. an object on the
    // stack): tear the window down without calling back into the object.
    ReleaseNative();
}

// Unlike OnNativeGone, this sends no WM_DESTROY and no OnFinalMessage, and a pending ShowModal
// gets code 0 because closeCode is not copied.
void CWindowWnd::ReleaseNative() {
    if (m_native->handle != WindowHandle::None) {
        {
            std::lock_guard lock(Reg().mutex);
            // Erased first, so PostMessage and FromHandle on other threads stop finding the window
            // before its parts go away.
            Reg().windows.erase(static_cast<std::uint64_t>(m_native->handle));
        }
        m_native->handle = WindowHandle::None;
        if (m_native->port) {
            m_native->port->Detach();
            // deleteLater leaves deletion to the event loop, so a call made from inside the port's
            // or widget's own event handling does not delete the object under it.
            m_native->port->deleteLater();
            m_native->port = nullptr;
        }
        if (m_native->host) {
            m_native->host->Detach();
            m_native->host->hide();
            m_native->host->deleteLater();
            m_native->host = nullptr;
        }
        if (m_native->modal) m_native->modal->loop.exit(0);
        m_native->modal = nullptr;
    }
    m_native->timers.clear();
}

WindowHandle CWindowWnd::GetHWND() const { return m_native->handle; }

CWindowWnd* CWindowWnd::FromHandle(WindowHandle handle) {
    std::lock_guard lock(Reg().mutex);
    auto it = Reg().windows.find(static_cast<std::uint64_t>(handle));
    return it == Reg().windows.end() ? nullptr : it->second.first;
}

WindowHandle CWindowWnd::Create(WindowHandle parent, std::string_view name, UINT style, UINT exStyle, int x, int y,
                                int cx, int cy) {
    // A second Create returns the existing handle; without a QApplication no window can exist and
    // None is returned.
    if (m_native->handle != WindowHandle::None) return m_native->handle;
    if (!qApp) return WindowHandle::None;
    WatchFocus();
    CWindowWnd* owner = FromHandle(parent);
    QWidget* ownerWidget = owner ? owner->m_native->host : nullptr;

    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // Popup replaces the flags chosen above rather than adding to them, so tool and topmost are
    // dropped for popups.
    if (exStyle & WS_EX_KIT_POPUP) flags = Qt::Popup | Qt::FramelessWindowHint;

    m_native->style = style;
    m_native->exStyle = exStyle;
    // An owner is recorded only when parent names a live kit window; otherwise the window is
    // unowned.
    m_native->owner = owner ? parent : WindowHandle::None;
    m_native->className = GetWindowClassName();
    m_native->host = new HostWidget(this, ownerWidget, flags);
    m_native->port = new MessagePort(this);
    {
        std::lock_guard lock(Reg().mutex);
        m_native->handle = static_cast<WindowHandle>(Reg().next++);
        Reg().windows[static_cast<std::uint64_t>(m_native->handle)] = {this, m_native->port};
    }
    m_native->host->setWindowTitle(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    m_native->host->move(x, y);
    // A size of 0 or less becomes 100 for now; after WM_CREATE the layout's init size may replace
    // it.
    ResizeClient(cx > 0 ? cx : 100, cy > 0 ? cy : 100);

    WindowHandle self = m_native->handle;
    const LRESULT created = Dispatch(WM_CREATE, 0, 0);
    // The WM_CREATE handler may have destroyed the window and this object with it, so only the
    // saved handle is checked before touching members again.
    if (!IsWindow(self)) return WindowHandle::None;
    if (created == -1) {
        // Refused: the object stays its creator's, who may ask it why.
        ReleaseNative();
        return WindowHandle::None;
    }
    // Only dimensions the caller left at 0 or less take the layout's init size: cx 0, cy 300 and
    // init 800x600 give ResizeClient(800, 300); an init size with either side 0 changes nothing.
    if (m_native->pm && (cx <= 0 || cy <= 0)) {
        UiSize init = m_native->pm->GetInitSize();
        if (init.cx > 0 && init.cy > 0) ResizeClient(cx > 0 ? cx : init.cx, cy > 0 ? cy : init.cy);
    }
    // Only layouts with a minimum width are fitted to the screen at creation.
    if (m_native->pm && m_native->pm->GetMinInfo().cx > 0) {
        QScreen* screen = m_native->host->screen() ? m_native->host->screen() : QGuiApplication::primaryScreen();
        FitInto(ScreenArea(screen));
    }
    // A round corner needs the widget's background to be transparent outside the drawn shape.
    if (m_native->pm && m_native->pm->GetRoundCorner().cx > 0)
        m_native->host->setAttribute(Qt::WA_TranslucentBackground);
    if (style & WS_VISIBLE) ShowWindow(true, true);
    return self;
}

WindowHandle CWindowWnd::CreateDuiWindow(WindowHandle parent, std::string_view name, UINT style, UINT exStyle) {
    // Style 0 becomes UI_WNDSTYLE_FRAME; position and size are all 0, so the layout's init size
    // decides the size.
    return Create(parent, name, style ? style : UI_WNDSTYLE_FRAME, exStyle, 0, 0, 0, 0);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    HostWidget* host = m_native->host;
    if (!host) return;
    if (!show) {
        host->hide();
        return;
    }
    if (takeFocus) {
        host->show();
        host->raise();
        host->activateWindow();
    } else {
        // Shown without taking focus from the active window.
        host->setAttribute(Qt::WA_ShowWithoutActivating);
        host->show();
    }
}

// Blocks in a nested event loop until OnNativeGone or ReleaseNative exits it. Close(IDCANCEL)
// stores IDCANCEL as closeCode in Dispatch, then the default WM_CLOSE destroys the window and
// OnNativeGone copies that code into the modal state, so this returns IDCANCEL. Without a widget
// it returns 0 at once.
UINT CWindowWnd::ShowModal() {
    HostWidget* host = m_native->host;
    if (!host) return 0;
    Native::Modal modal;
    m_native->modal = &modal;
    // Hidden first because Qt applies a modality change to a visible window only after it is shown
    // again.
    if (host->isVisible()) host->hide();
    host->setWindowModality(Qt::ApplicationModal);
    ShowWindow(true, true);
    modal.loop.exec();
    // The object may be gone now (OnFinalMessage); only the local state is used.
    return modal.code;
}

// Posted, not sent: the close runs after the current handler returns, and ret becomes the close
// code.
void CWindowWnd::Close(UINT ret) { PostMessage(WM_CLOSE, ret, 0); }

void CWindowWnd::DestroyWindow() {
    if (m_native->handle == WindowHandle::None) return;
    WindowHandle self = m_native->handle;
    // WM_DESTROY first; its handler may already have destroyed the window, which the changed
    // handle shows.
    Dispatch(WM_DESTROY, 0, 0);
    if (m_native->handle != self) return;  // destroyed from inside WM_DESTROY
    OnNativeGone();
}

// Steps run in order: registry entry, handle, timers, port, widget, modal loop. OnFinalMessage
// comes last because it may delete this, and nothing here touches members after it.
void CWindowWnd::OnNativeGone() {
    WindowHandle self = m_native->handle;
    if (self == WindowHandle::None) return;
    {
        std::lock_guard lock(Reg().mutex);
        Reg().windows.erase(static_cast<std::uint64_t>(self));
    }
    m_native->handle = WindowHandle::None;
    m_native->timers.clear();
    if (m_native->port) {
        m_native->port->Detach();
        m_native->port->deleteLater();
        m_native->port = nullptr;
    }
    if (HostWidget* host = m_native->host) {
        m_native->host = nullptr;
        host->Detach();
        host->hide();
        host->deleteLater();
    }
    if (Native::Modal* modal = m_native->modal) {
        m_native->modal = nullptr;
        modal->code = m_native->closeCode;
        modal->loop.exit(0);
    }
    OnFinalMessage(self);  // may delete this
}

void CWindowWnd::CenterWindow() {
    HostWidget* host = m_native->host;
    if (!host) return;
    // The owner's screen wins over the window's own when there is an owner with a widget.
    QScreen* screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    if (CWindowWnd* owner = FromHandle(m_native->owner); owner && owner->m_native->host)
        screen = owner->m_native->host->screen() ? owner->m_native->host->screen() : screen;
    const QRect available = ScreenArea(screen);
    FitInto(available);
    QRect area = available;
    if (CWindowWnd* owner = FromHandle(m_native->owner); owner && owner->m_native->host)
        area = owner->m_native->host->frameGeometry();
    const QSize size = host->size();
    QPoint at(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    // Whatever it is centred on, the whole window stays on its screen.
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    host->move(at);
}

void CWindowWnd::FitInto(const QRect& available) {
    HostWidget* host = m_native->host;
    if (!host || !m_native->pm) return;
    // Scale is in percent: 150 gives 1.5.
    const double s = m_native->pm->GetScale() / 100.0;
    // A window whose layout scrolls may become smaller than its layout; the
    // smallest size it takes never exceeds the screen either.
    const UiSize min = m_native->pm->GetMinInfo();
    // Minimum 800x600 at 1.5 gives 1200x900, capped by an area of 1366x728 to 1200x728.
    if (min.cx > 0 && min.cy > 0)
        host->setMinimumSize(std::min(static_cast<int>(min.cx * s), available.width()),
                             std::min(static_cast<int>(min.cy * s), available.height()));
    const UiRect box = m_native->pm->GetSizeBox();
    const bool resizable = box.left > 0 || box.top > 0 || box.right > 0 || box.bottom > 0;
    // A window with no size box and no minimum keeps its size.
    if (!resizable && min.cx <= 0) return;  // fixed size: only moved
    const int cx = std::min(host->width(), available.width());
    const int cy = std::min(host->height(), available.height());
    if (cx != host->width() || cy != host->height())
        ResizeClient(static_cast<int>(cx / s), static_cast<int>(cy / s));
}

void CWindowWnd::OnHostResized() {
    HostWidget* host = m_native->host;
    if (!host) return;
    // The user or the window system resized the window: the layout follows.
    const double s = m_native->pm ? m_native->pm->GetScale() / 100.0 : 1.0;
    // A side is taken over only when its pixel size differs from what logicalSize gives, so
    // resizes made by OnScaleChanged feed no rounding back. Logical 333 at 1.5 expects 500 pixels
    // and stays 333; a user height of 600 pixels sets 400.
    const UiSize now{static_cast<int>(host->width() / s + 0.5), static_cast<int>(host->height() / s + 0.5)};
    const int expectedCx = static_cast<int>(m_native->logicalSize.cx * s + 0.5);
    const int expectedCy = static_cast<int>(m_native->logicalSize.cy * s + 0.5);
    if (host->width() != expectedCx) m_native->logicalSize.cx = now.cx;
    if (host->height() != expectedCy) m_native->logicalSize.cy = now.cy;
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    // A negative value leaves that side unchanged; the widget is then resized to the new logical
    // size at the current scale.
    if (cx >= 0) m_native->logicalSize.cx = cx;
    if (cy >= 0) m_native->logicalSize.cy = cy;
    OnScaleChanged();
}

void CWindowWnd::OnScaleChanged() {
    HostWidget* host = m_native->host;
    if (!host) return;
    const double s = m_native->pm ? m_native->pm->GetScale() / 100.0 : 1.0;
    // Rounded to the nearest pixel: 333 at 1.5 gives 500.
    host->resize(static_cast<int>(m_native->logicalSize.cx * s + 0.5), static_cast<int>(m_native->logicalSize.cy * s + 0.5));
}

// In layout units, not pixels.
UiSize CWindowWnd::GetClientSize() const { return m_native->logicalSize; }

UiRect CWindowWnd::GetWindowRect() const {
    if (!m_native->host) return {};
    QRect r = m_native->host->frameGeometry();
    // Converted to right and bottom edges one past the last pixel, as UiRect uses.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWindowWnd::MoveWindow(int x, int y) {
    if (m_native->host) m_native->host->move(x, y);
}

UiPoint CWindowWnd::ClientToScreen(UiPoint client) const {
    HostWidget* host = m_native->host;
    if (!host) return client;
    const double s = host->Scale();
    // Layout units times the host's scale, then mapped; ScreenToClient divides back and truncates.
    QPoint p = host->mapToGlobal(QPoint(static_cast<int>(client.x * s), static_cast<int>(client.y * s)));
    return {p.x(), p.y()};
}

UiPoint CWindowWnd::ScreenToClient(UiPoint screen) const {
    HostWidget* host = m_native->host;
    if (!host) return screen;
    const double s = host->Scale();
    QPoint p = host->mapFromGlobal(QPoint(screen.x, screen.y));
    return {static_cast<int>(p.x() / s), static_cast<int>(p.y() / s)};
}

void CWindowWnd::SetWindowTitle(std::string_view title) {
    if (m_native->host)
        m_native->host->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

std::string CWindowWnd::GetWindowTitle() const {
    return m_native->host ? m_native->host->windowTitle().toStdString() : std::string();
}

bool CWindowWnd::IsWindowVisible() const { return m_native->host && m_native->host->isVisible(); }
void CWindowWnd::Minimize() {
    if (m_native->host) m_native->host->showMinimized();
}
void CWindowWnd::Maximize() {
    if (m_native->host) m_native->host->showMaximized();
}
void CWindowWnd::Restore() {
    if (m_native->host) m_native->host->showNormal();
}
bool CWindowWnd::IsMinimized() const { return m_native->host && m_native->host->isMinimized(); }
bool CWindowWnd::IsMaximized() const { return m_native->host && m_native->host->isMaximized(); }
WindowHandle CWindowWnd::GetOwner() const { return m_native->owner; }

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Off the UI thread, or after destruction, nothing is dispatched and 0 is returned; the
    // message is not queued.
    if (m_native->handle == WindowHandle::None || !CPaintManagerUI::IsUiThread()) return 0;
    return Dispatch(uMsg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return kit::PostMessage(m_native->handle, uMsg, wParam, lParam);
}

bool CWindowWnd::SetTimer(UINT id, UINT elapseMs) {
    if (m_native->handle == WindowHandle::None) return false;
    // One QTimer per id: calling again with the same id restarts it with the new interval.
    auto& timer = m_native->timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        WindowHandle self = m_native->handle;
        // Captures the handle rather than this, so a timeout after the window is gone reaches no
        // window.
        QObject::connect(timer.get(), &QTimer::timeout, [self, id] { kit::SendMessage(self, WM_TIMER, id, 0); });
    }
    timer->start(static_cast<int>(elapseMs));
    return true;
}

bool CWindowWnd::KillTimer(UINT id) {
    auto it = m_native->timers.find(id);
    if (it == m_native->timers.end()) return false;
    it->second->stop();
    // The timer is handed to the event loop to delete, so KillTimer may be called from the
    // WM_TIMER handler that this timer's own timeout started.
    it->second.release()->deleteLater();
    m_native->timers.erase(it);
    return true;
}

HostWidget* CWindowWnd::GetHostWidget() const { return m_native->host; }

void CWindowWnd::PaintNow() {
    if (HostWidget* host = GetHostWidget()) host->repaint();
}

void CWindowWnd::AttachPaintManager(CPaintManagerUI* pm) { m_native->pm = pm; }
CPaintManagerUI* CWindowWnd::GetAttachedPaintManager() const { return m_native->pm; }

void CWindowWnd::InvalidateClient(const UiRect* rc) {
    HostWidget* host = m_native->host;
    if (!host) return;
    // Without a rectangle the whole client area is repainted.
    if (!rc) {
        host->update();
        return;
    }
    const double s = host->Scale();
    // One extra pixel around: antialiased edges spill over.
    host->update(QRect(static_cast<int>(rc->left * s) - 1, static_cast<int>(rc->top * s) - 1,
                       static_cast<int>(rc->GetWidth() * s) + 3, static_cast<int>(rc->GetHeight() * s) + 3));
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(WindowHandle) {}

LRESULT CWindowWnd::DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM) {
    switch (uMsg) {
        // Closing destroys the window at once; a handler that wants to keep the window must mark
        // WM_CLOSE handled before this.
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_MINIMIZE) Minimize();
            else if (wParam == SC_MAXIMIZE) Maximize();
            else if (wParam == SC_RESTORE) Restore();
            else if (wParam == SC_CLOSE) PostMessage(WM_CLOSE, 0, 0);
            return 0;
        case WM_NCLBUTTONDBLCLK:
            // A caption double-click toggles maximise only for windows with WS_MAXIMIZEBOX.
            if (m_native->style & WS_MAXIMIZEBOX) {
                if (IsMaximized()) Restore();
                else Maximize();
            }
            return 0;
        default:
            return 0;
    }
}

LRESULT CWindowWnd::Dispatch(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Recorded for every WM_CLOSE before any handler runs, including one that a handler then
    // declines.
    if (uMsg == WM_CLOSE) m_native->closeCode = static_cast<UINT>(wParam);
    return HandleMessage(uMsg, wParam, lParam);
}

// Callable from any thread. The port is looked up and posted to under the lock; once the entry is
// erased, Detach makes queued events no-ops and deleting the port drops the rest.
bool PostMessage(WindowHandle window, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard lock(Reg().mutex);
    auto it = Reg().windows.find(static_cast<std::uint64_t>(window));
    if (it == Reg().windows.end()) return false;
    QCoreApplication::postEvent(it->second.second, new MessagePort::Posted(uMsg, wParam, lParam));
    return true;
}

LRESULT SendMessage(WindowHandle window, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* w = CWindowWnd::FromHandle(window);
    // An unknown or destroyed handle gives 0.
    return w ? w->SendMessage(uMsg, wParam, lParam) : 0;
}

bool IsWindow(WindowHandle window) { return CWindowWnd::FromHandle(window) != nullptr; }

// Pointers are copied under the lock and compared outside it. Names match without regard to case;
// among several matches, the one returned depends on unordered_map order.
WindowHandle FindWindow(std::string_view className) {
    std::vector<CWindowWnd*> windows;
    {
        std::lock_guard lock(Reg().mutex);
        for (auto& [id, entry] : Reg().windows) windows.push_back(entry.first);
    }
    for (CWindowWnd* w : windows)
        if (EqualsNoCase(w->m_native->className, className)) return w->GetHWND();
    return WindowHandle::None;
}

}  // namespace kit
