// icon-art-gen THEME_DIR
// Writes the program's icon into an icon theme folder (hicolor layout):
// scalable/apps/vortelin.svg and NxN/apps/vortelin.png for each size the
// desktop asks for most.

#include <QDir>
#include <QFile>
#include <cstdio>

#include "program_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon-art-gen THEME_DIR\n");
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    const QString scalable = theme + "/scalable/apps";
    QFile svg(scalable + "/vortelin.svg");
    if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(icon_art::ProgramIconSvg().toUtf8()) < 0) {
        std::fprintf(stderr, "icon-art-gen: cannot write %s\n", qPrintable(svg.fileName()));
        ok = false;
    }
    for (int size : {48, 64, 128, 256}) {
        const QString folder = theme + QStringLiteral("/%1x%1/apps").arg(size);
        const QString file = folder + "/vortelin.png";
        if (!QDir().mkpath(folder) || !icon_art::ProgramIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "icon-art-gen: cannot write %s\n", qPrintable(file));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
