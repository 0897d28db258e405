// skin-art-gen OUT_DIR [MACRO_OUT_DIR]
// Draws every image of the Quoll page into OUT_DIR (PNG, and the lighting
// preview as an animated GIF), and the macro page's images into
// MACRO_OUT_DIR when it is given, with the keyboard page's key caps. The skin's copies are made with the
// `skin-art` build target.

#include <cstdio>

#include "skin_art_writer.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: skin-art-gen OUT_DIR [MACRO_OUT_DIR]\n");
        return 2;
    }
    QStringList failed = skin_art::WriteSkinArt(QString::fromLocal8Bit(argv[1]));
    if (argc == 3) {
        failed += skin_art::WriteMacroArt(QString::fromLocal8Bit(argv[2]));
        failed += skin_art::WriteKeyboardArt(QString::fromLocal8Bit(argv[2]));
    }
    for (const QString& name : failed) std::fprintf(stderr, "skin-art-gen: cannot write %s\n", qPrintable(name));
    return failed.isEmpty() ? 0 : 1;
}
