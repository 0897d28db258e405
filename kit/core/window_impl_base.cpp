/*
 * Builds a window from a layout file and wires it into the paint manager. HandleMessage passes
 * WM_CREATE, WM_CLOSE and WM_DESTROY to overridable handlers, then to HandleCustomMessage, then to
 * the paint manager, and only then to CWindowWnd's default handling. OnCreate sets the resource
 * root and builds the layout. Only if that works does it register this object as notifier and
 * message filter and call InitWindow. The Escape key and clicks on controls named closebtn,
 * minbtn, maxbtn and restorebtn get the usual window actions.
 */
#include "kit/core/window_impl_base.h"

#include <QDir>

#include "kit/core/control_ui.h"
#include "platform/startup_figures.h"

namespace kit {

WindowImplBase::WindowImplBase() = default;

// Undoes the AddNotifier and AddMessageFilter calls made by a successful OnCreate.
WindowImplBase::~WindowImplBase() {
    m_pm.RemoveNotifier(this);
    m_pm.RemoveMessageFilter(this);
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    // The pump sees the notification first; a click still reaches OnClick afterwards, so pump
    // handlers do not stop the default caption-button actions.
    NotifyPump(msg);
    if (msg.IsType(DUI_MSGTYPE_CLICK)) OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
    if (msg.IsSender("closebtn")) Close(IDCANCEL);
    else if (msg.IsSender("minbtn")) SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (msg.IsSender("maxbtn")) SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (msg.IsSender("restorebtn")) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

// Supplies no custom control for any class name; a subclass overrides this to build classes that
// its layout names.
std::unique_ptr<CControlUI> WindowImplBase::CreateControl(std::string_view) { return nullptr; }

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    // As a message filter only WM_KEYDOWN is examined; every other message leaves bHandled as it
    // was and goes on to the paint manager.
    if (uMsg == WM_KEYDOWN && ResponseDefaultKeyEvent(wParam)) {
        bHandled = true;
        return 0;
    }
    return 0;
}

bool WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        Close(IDCANCEL);
        return true;
    }
    return false;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
    m_pm.Init(this);
    std::string folder = GetSkinFolder();
    std::string root;
    // The folder is appended to the instance path with no separator added: instance path P and
    // folder "skin/" give the root P + "skin/".
    if (folder.empty()) root = CPaintManagerUI::GetResourcePath();
    else if (QDir::isAbsolutePath(QString::fromStdString(folder))) root = folder;
    else root = CPaintManagerUI::GetInstancePath() + folder;
    m_pm.SetResourceRoot(root);

    CDialogBuilder builder;
    std::unique_ptr<CControlUI> layout = builder.Create(GetSkinFile(), this, &m_pm);
    platform::StartupFigures::MarkOnce("main layout parsed");
    // An empty window could not even be closed (the layout draws the caption
    // and its buttons): refuse to be created and let the creator say why.
    if (!layout) {
        m_layoutError = builder.GetLastError();
        if (m_layoutError.empty()) m_layoutError = GetSkinFile() + ":0: the layout has no control";
        bHandled = true;
        // Returning -1 makes CWindowWnd::Create release the native window and return None, leaving
        // this object alive so GetLayoutError can be read.
        return -1;
    }
    m_pm.AttachDialog(std::move(layout));
    platform::StartupFigures::MarkOnce("controls initialised");
    // Registered only after AttachDialog, so notifications and filtered messages never reach a
    // window whose controls are not yet attached.
    m_pm.AddNotifier(this);
    m_pm.AddMessageFilter(this);
    InitWindow();
    bHandled = true;
    return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
    // Leaving bHandled false lets WM_CLOSE fall through to CWindowWnd's default handling, which
    // destroys the window.
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    LRESULT result = 0;
    switch (uMsg) {
        case WM_CREATE: result = OnCreate(uMsg, wParam, lParam, handled); break;
        case WM_CLOSE: result = OnClose(uMsg, wParam, lParam, handled); break;
        case WM_DESTROY: result = OnDestroy(uMsg, wParam, lParam, handled); break;
        default: break;
    }
    // A handler that set handled ends the chain here; otherwise the message goes on to the
    // subclass, then the paint manager, then the default.
    if (handled) return result;
    result = HandleCustomMessage(uMsg, wParam, lParam, handled);
    if (handled) return result;
    // The paint manager returns true when it consumed the message, with result already filled in.
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    // Default handling may destroy the window (WM_CLOSE) and with it this object.
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace kit
