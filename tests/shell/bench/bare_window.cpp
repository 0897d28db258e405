// The floor for the start-up benchmark: a Qt window that does nothing. It
// prints "shown rss_kb=N" once its window is up, then exits.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1310, 749);
    window.show();
    QTimer::singleShot(0, [] {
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
