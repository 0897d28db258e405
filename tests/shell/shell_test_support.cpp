#include "shell_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "test_support.h"

namespace shell::test {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "shell_test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The main window makes the macro folder: keep it out of the user's home.
    static const platform::test::TempFolder data;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // Nor may the settings a test changes reach the user's own, nor an
    // earlier run's reach this one.
    static const platform::test::TempFolder config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // The start language follows the system's: the same for every machine.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C.UTF-8", 1);
    if (!QApplication::instance()) kit::CPaintManagerUI::Initialize(argc, argv);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void Pump(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}

int NotifyRecorder::Count(std::string_view type) const {
    int n = 0;
    for (const Event& e : events)
        if (kit::EqualsNoCase(e.type, type)) ++n;
    return n;
}

}  // namespace shell::test
