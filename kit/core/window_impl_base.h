#pragma once
// WindowImplBase: a window built from a layout file in a skin folder. The
// subclass names the skin folder, the layout and the window class, and gets
// InitWindow() once the layout is built, plus the notifications of its
// controls in Notify(). A layout that builds nothing fails Create().

#include <memory>
#include <string>

#include "kit/core/dialog_builder.h"
#include "kit/core/notify_pump.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_notify.h"
#include "kit/core/window_wnd.h"

namespace kit {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    WindowImplBase();
    ~WindowImplBase() override;

    CPaintManagerUI& GetPaintManager() { return m_pm; }
    // "file:line: message" when Create returned None because the layout
    // built nothing; empty otherwise.
    const std::string& GetLayoutError() const { return m_layoutError; }

    virtual void InitWindow() {}
    void Notify(TNotifyUI& msg) override;
    std::unique_ptr<CControlUI> CreateControl(std::string_view className) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    // Folder of the skin, relative to the program folder (or absolute);
    // empty means the process-wide resource path.
    virtual std::string GetSkinFolder() = 0;
    // Layout file inside the skin folder, e.g. "XML\\main_frame.xml".
    virtual std::string GetSkinFile() = 0;

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Escape closes with IDCANCEL; true when the key was used.
    virtual bool ResponseDefaultKeyEvent(WPARAM wParam);
    // closebtn closes with IDCANCEL, minbtn minimises, maxbtn / restorebtn.
    virtual void OnClick(TNotifyUI& msg);

    CPaintManagerUI m_pm;
    std::string m_layoutError;
};

}  // namespace kit
