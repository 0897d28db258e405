#pragma once
// Shared helpers of the kit tests: the application object, a window built
// from a layout string, a notification recorder and input simulation.

#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/host_widget.h"
#include "kit/ui_lib.h"

namespace kit::test {

void EnsureApp();
std::string LayoutsDir();
// Writes text to a fresh file in a temporary folder; returns its path.
std::string WriteTempFile(const std::string& name, const std::string& text);

struct Recorded {
    std::string type;
    std::string sender;
    WPARAM wParam;
    LPARAM lParam;
};

class NotifyRecorder : public INotifyUI {
public:
    void Notify(TNotifyUI& msg) override {
        events.push_back({msg.sType, msg.pSender ? msg.pSender->GetName() : std::string(), msg.wParam, msg.lParam});
    }
    std::vector<std::string> Types() const;
    int Count(const std::string& type, const std::string& sender = {}) const;
    std::vector<Recorded> events;
};

// A window whose layout comes from a string.
class TestWindow : public WindowImplBase {
public:
    explicit TestWindow(std::string layoutXml, std::string className = "TestWindow");
    ~TestWindow() override;
    WindowHandle Open(UINT exStyle = 0);
    HostWidget* Host() { return GetHostWidget(); }
    CControlUI* Find(const std::string& name) { return m_pm.FindControl(name); }
    // Centre of a control in widget pixels (for QTest).
    QPoint CenterOf(const std::string& name);
    NotifyRecorder recorder;
    std::vector<std::pair<UINT, WPARAM>> messages;  // custom messages seen
    int finalMessages = 0;

protected:
    std::string GetSkinFolder() override { return m_folder; }
    std::string GetSkinFile() override { return "layout.xml"; }
    std::string GetWindowClassName() const override { return m_className; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void OnFinalMessage(WindowHandle) override { ++finalMessages; }

private:
    std::string m_folder;
    std::string m_className;
};

void ProcessEvents(int ms = 0);

// A window of this layout, open, shown and settled; its recorder starts empty.
std::unique_ptr<TestWindow> OpenShown(std::string layoutXml);

}  // namespace kit::test
