#pragma once
// CWindowWnd: a native top-level window whose messages arrive at
// HandleMessage. Windows are frameless; their layouts draw the caption.
//
// Lifetime: Close() posts WM_CLOSE; the default handling destroys the native
// window, sends WM_DESTROY, ends a modal loop with the close code and finally
// calls OnFinalMessage, after which the kit never touches the object again,
// so OnFinalMessage may delete it.

#include <memory>
#include <string>
#include <string_view>

#include "kit/core/ui_messages.h"
#include "kit/core/ui_types.h"

class QRect;

namespace kit {

class CPaintManagerUI;
class HostWidget;
class MessagePort;
WindowHandle FindWindow(std::string_view className);

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    WindowHandle GetHWND() const;
    static CWindowWnd* FromHandle(WindowHandle handle);  // UI thread only

    // parent is the owner: an owned window stays above it and closes with it.
    // x, y are screen coordinates; cx, cy the layout size (0 = the layout's own).
    // When WM_CREATE answers -1 the window is torn down again without
    // OnFinalMessage: None is returned and the object is still the caller's.
    WindowHandle Create(WindowHandle parent, std::string_view name, UINT style, UINT exStyle, int x = 0, int y = 0,
                        int cx = 0, int cy = 0);
    WindowHandle CreateDuiWindow(WindowHandle parent, std::string_view name, UINT style = 0, UINT exStyle = 0);
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Shows the window and runs a local message loop until it closes; every
    // other window keeps painting meanwhile, but only this one takes input.
    UINT ShowModal();
    void Close(UINT ret = IDOK);
    void DestroyWindow();
    // Centres on the owner, or on the screen when there is none, keeping the
    // whole window on the screen (a resizable window shrinks to fit it).
    void CenterWindow();
    void ResizeClient(int cx = -1, int cy = -1);
    // Keeps a window with a minimum size ("mininfo") or a size box inside
    // `available` (screen pixels): no larger, and no larger minimum.
    void FitInto(const QRect& available);
    UiSize GetClientSize() const;         // layout units
    UiRect GetWindowRect() const;         // screen coordinates
    void MoveWindow(int x, int y);
    // Between layout coordinates of this window and screen coordinates.
    UiPoint ClientToScreen(UiPoint client) const;
    UiPoint ScreenToClient(UiPoint screen) const;
    void SetWindowTitle(std::string_view title);
    std::string GetWindowTitle() const;
    bool IsWindowVisible() const;
    void Minimize();
    void Maximize();
    void Restore();
    bool IsMinimized() const;
    bool IsMaximized() const;
    WindowHandle GetOwner() const;

    // UI thread: handled at once. Other threads must post.
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Any thread; delivered in posting order on the UI thread.
    bool PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    // WM_TIMER with wParam = id every elapse milliseconds.
    bool SetTimer(UINT id, UINT elapseMs);
    bool KillTimer(UINT id);

    // The kit's own widget behind this window (kit internals only).
    HostWidget* GetHostWidget() const;
    // Used by the paint manager.
    void AttachPaintManager(CPaintManagerUI* pm);
    CPaintManagerUI* GetAttachedPaintManager() const;
    void InvalidateClient(const UiRect* rc);
    // Draws the whole client area now instead of at the next frame.
    void PaintNow();
    void OnScaleChanged();

protected:
    virtual std::string GetWindowClassName() const = 0;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(WindowHandle handle);
    // What the system does with a message nobody handled.
    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);

private:
    friend class HostWidget;
    friend class MessagePort;
    friend WindowHandle FindWindow(std::string_view className);
    LRESULT Dispatch(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnNativeGone();
    void ReleaseNative();  // without calling back into the object
    void OnHostResized();

    struct Native;
    std::unique_ptr<Native> m_native;
};

// Thread-safe: queues the message for the window's HandleMessage. False when
// the window does not exist (any more).
bool PostMessage(WindowHandle window, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// UI thread only; 0 when the window does not exist.
LRESULT SendMessage(WindowHandle window, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
bool IsWindow(WindowHandle window);
// First window of this class name (compared without regard to case), or None.
WindowHandle FindWindow(std::string_view className);

}  // namespace kit
