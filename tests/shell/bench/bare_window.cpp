// The floors for the start-up benchmark: a Qt window that does nothing, and
// with --text one that also draws a line in each of the program's four fonts
// (Latin, Simplified and Traditional Chinese, Thai) before it reports, as the
// program's window does. It prints its phases as the program's
// --startup-figures does, and "shown rss_kb=N" once its window is drawn,
// then exits.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "platform/startup_figures.h"

using platform::StartupFigures;

int main(int argc, char** argv) {
    StartupFigures::Enable();
    StartupFigures::Mark("main");
    QApplication app(argc, argv);
    StartupFigures::Mark("Qt started");
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QWidget window;
    window.resize(1310, 749);
    if (text) {
        auto* layout = new QVBoxLayout(&window);
        const char* lines[][2] = {{"DejaVu Sans", "Vortelin — DPI levels"},
                                  {"Noto Sans CJK SC", "简体中文"},
                                  {"Noto Sans CJK TC", "繁體中文"},
                                  {"Loma", "ภาษาไทย"}};
        for (const auto& line : lines) {
            auto* label = new QLabel(QString::fromUtf8(line[1]));
            label->setFont(QFont(line[0], 13));
            layout->addWidget(label);
        }
    }
    window.show();
    StartupFigures::Mark("window shown");
    QTimer::singleShot(0, [&] {
        window.repaint();
        StartupFigures::Mark("read drawn");
        StartupFigures::Print(stdout);
        std::printf("shown rss_kb=%ld\n", StartupFigures::ResidentKilobytes());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
