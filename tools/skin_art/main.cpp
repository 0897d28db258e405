// skin-art-gen OUT_DIR
// Draws every image of the Quoll page into OUT_DIR (PNG, and the lighting
// preview as an animated GIF). The skin's copies are made with the
// `skin-art` build target.

#include <cstdio>

#include "skin_art_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin-art-gen OUT_DIR\n");
        return 2;
    }
    const QStringList failed = skin_art::WriteSkinArt(QString::fromLocal8Bit(argv[1]));
    for (const QString& name : failed) std::fprintf(stderr, "skin-art-gen: cannot write %s\n", qPrintable(name));
    return failed.isEmpty() ? 0 : 1;
}
