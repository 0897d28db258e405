/*
 * Implements the shared test helpers: one application object, numbered temporary folders for
 * layouts and snapshots, notification counting, and a window that reads its layout from such a
 * folder. OpenShown ties them together. It ensures the application exists, writes the layout,
 * opens and shows the window, lets events settle, then empties the recorder so a test sees only
 * its own notifications.
 */
#include "kit_test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "test_support.h"

namespace kit::test {

void EnsureApp() {
    // These are static so the arguments outlive this call, since a Qt application object needs
    // them for its whole life.
    static int argc = 1;
    static char name[] = "kit_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) CPaintManagerUI::Initialize(argc, argv);
}

std::string LayoutsDir() {
    const char* dir = std::getenv("KIT_TEST_LAYOUTS");
    return dir ? dir : KIT_TEST_LAYOUTS_DIR;
}

std::string WriteTempFile(const std::string& name, const std::string& text) {
    static const platform::test::TempFolder dir;
    // Each call gets its own numbered subfolder, so repeated names such as layout.xml never
    // overwrite one another.
    static int counter = 0;
    QString folder = QString::fromStdString(dir.path()) + "/" + QString::number(++counter);
    QDir().mkpath(folder);
    QString path = folder + "/" + QString::fromStdString(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.data(), static_cast<qint64>(text.size()));
    return path.toStdString();
}

std::vector<std::string> NotifyRecorder::Types() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.type);
    return out;
}

int NotifyRecorder::Count(const std::string& type, const std::string& sender) const {
    int n = 0;
    for (auto& e : events)
        if (EqualsNoCase(e.type, type) && (sender.empty() || EqualsNoCase(e.sender, sender))) ++n;
    return n;
}

TestWindow::TestWindow(std::string layoutXml, std::string className) : m_className(std::move(className)) {
    std::string path = WriteTempFile("layout.xml", layoutXml);
    m_folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString() + "/";
}

TestWindow::~TestWindow() { m_pm.RemoveNotifier(&recorder); }

WindowHandle TestWindow::Open(UINT exStyle) {
    WindowHandle h = Create(WindowHandle::None, "test", WS_POPUP, exStyle, 10, 10);
    m_pm.AddNotifier(&recorder);
    m_pm.UpdateLayout();
    return h;
}

QPoint TestWindow::CenterOf(const std::string& name) {
    m_pm.UpdateLayout();
    CControlUI* c = Find(name);
    if (!c) return {};
    const UiRect& r = c->GetPos();
    // Scale is a percentage, and the halving is done in integers before scaling. For example, a
    // control spanning 0 to 100 at 150 has its centre at 50, which maps to 75 widget pixels.
    const double s = m_pm.GetScale() / 100.0;
    return QPoint(static_cast<int>((r.left + r.right) / 2 * s), static_cast<int>((r.top + r.bottom) / 2 * s));
}

LRESULT TestWindow::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, bool& handled) {
    // Only user messages are recorded and marked handled; lower ones are left to the base window.
    if (uMsg >= WM_USER) {
        messages.emplace_back(uMsg, wParam);
        handled = true;
    }
    return 0;
}

void ProcessEvents(int ms) {
    QElapsedTimer t;
    t.start();
    // Runs at least one pass even when ms is 0, and delivers deferred deletions explicitly so
    // objects released with deleteLater are gone afterwards.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
}

std::unique_ptr<TestWindow> OpenShown(std::string layoutXml) {
    EnsureApp();
    auto window = std::make_unique<TestWindow>(std::move(layoutXml));
    if (window->Open() == WindowHandle::None) return window;
    window->ShowWindow(true, true);
    ProcessEvents(20);
    window->recorder.events.clear();
    return window;
}

}  // namespace kit::test
