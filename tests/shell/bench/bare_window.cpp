// The floors for the start-up benchmark: a Qt window that does nothing, and
// with --text one that also draws a line in each of the program's four fonts
// (Latin, Simplified and Traditional Chinese, Thai) before it reports, as the
// program's window does. It prints "shown rss_kb=N" once its window is up,
// then exits.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
    QTimer::singleShot(0, [&] {
        if (text) window.repaint();
        std::ifstream status("/proc/self/status");
        std::string line;
        long rss = -1;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) rss = std::strtol(line.c_str() + 6, nullptr, 10);
        std::printf("shown rss_kb=%ld\n", rss);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
