// layout-shot LAYOUT.xml OUT.png [--skin DIR] [--lang FILE] [--scale PERCENT] [--size WxH]
//             [--fonts LAYOUT.xml] [--select NAME=INDEX]...
// Renders a layout without a display, for layout authors and tests.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "kit/ui_lib.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: layout-shot LAYOUT.xml OUT.png [--skin DIR] [--lang FILE] [--scale PERCENT] [--size WxH]\n"
                 "                   [--fonts LAYOUT.xml] [--select NAME=INDEX]...\n"
                 "  --skin   folder that image and include paths start from (default: the layout's folder,\n"
                 "           or the skin folder above it when the layout sits in a skin's XML folder)\n"
                 "  --lang   language file whose texts resourcetext controls show\n"
                 "  --scale  interface scale in percent (default 100)\n"
                 "  --size   size when the layout's Window gives none (default 800x600)\n"
                 "  --fonts  layout whose fonts to use, for a part built into another window\n"
                 "  --select show page INDEX (from 0) of the tab layout NAME; may be repeated\n");
    // Exit code 2 marks a usage error, while 1 marks a failed run.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display, unless the caller has already
    // chosen a platform.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string layout, out, skin, lang, fonts;
    std::vector<std::pair<std::string, int>> selections;
    int scale = 100;
    kit::UiSize fallback{800, 600};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--skin") skin = next();
        else if (a == "--lang") lang = next();
        else if (a == "--scale") scale = std::atoi(next().c_str());
        else if (a == "--fonts") fonts = next();
        else if (a == "--select") {
            std::string s = next();
            auto eq = s.find('=');
            // "=2" is rejected for lacking a name, while "tabs=" passes with index 0.
            if (eq == std::string::npos || eq == 0) return Usage();
            selections.emplace_back(s.substr(0, eq), std::atoi(s.substr(eq + 1).c_str()));
        }
        else if (a == "--size") {
            std::string s = next();
            auto x = s.find('x');
            if (x == std::string::npos) return Usage();
            // "1024x768" gives {1024, 768}; a value without an 'x' stops with the usage text.
            fallback = {std::atoi(s.substr(0, x).c_str()), std::atoi(s.substr(x + 1).c_str())};
        } else if (a == "-h" || a == "--help") return Usage();
        else if (layout.empty()) layout = a;
        else if (out.empty()) out = a;
        else return Usage();
    }
    if (layout.empty() || out.empty()) return Usage();

    // Called before the language, the paint manager or the builder is used.
    kit::CPaintManagerUI::Initialize(argc, argv);
    if (!lang.empty()) {
        std::string error;
        if (!kit::CResourceManager::GetInstance().LoadLanguage(lang, &error))
            std::fprintf(stderr, "layout-shot: language file not loaded: %s\n", error.c_str());
    }

    if (skin.empty()) {
        // A skin's layouts name images and includes from the skin folder ("XML/sections/...").
        QDir folder = QFileInfo(QString::fromStdString(layout)).absoluteDir();
        // For example, skin/XML/main.xml resolves to the folder skin, so paths like
        // "XML/sections/..." in the layout resolve from there.
        if (folder.dirName().compare(QStringLiteral("XML"), Qt::CaseInsensitive) == 0) folder.cdUp();
        skin = folder.absolutePath().toStdString();
    }
    kit::CPaintManagerUI pm;
    pm.SetResourceRoot(skin);
    // A zero or negative scale falls back to 100 percent.
    pm.SetScale(scale > 0 ? scale : 100);
    kit::CDialogBuilder builder;
    if (!fonts.empty()) {
        // Only the fonts are wanted: its controls and its window size are dropped.
        if (!builder.Create(QFileInfo(QString::fromStdString(fonts)).absoluteFilePath().toStdString(), nullptr, &pm))
            std::fprintf(stderr, "layout-shot: fonts not loaded: %s\n", builder.GetLastError().c_str());
        // Clearing the size lets the layout below, or the fallback, set the window size.
        pm.SetInitSize(0, 0);
    }
    // The same builder and paint manager are used again, so the fonts read above stay available to
    // this layout.
    auto root = builder.Create(QFileInfo(QString::fromStdString(layout)).absoluteFilePath().toStdString(), nullptr, &pm);
    for (const std::string& w : builder.GetWarnings()) std::fprintf(stderr, "layout-shot: warning: %s\n", w.c_str());
    if (!root) {
        std::fprintf(stderr, "layout-shot: %s\n", builder.GetLastError().c_str());
        return 1;
    }
    // The fallback is used when either side is not positive, not only when both are missing.
    if (pm.GetInitSize().cx <= 0 || pm.GetInitSize().cy <= 0) pm.SetInitSize(fallback.cx, fallback.cy);
    pm.AttachDialog(std::move(root));
    for (const auto& [name, index] : selections) {
        // A name with no control gives a null pointer, which leads to the error below.
        auto* tabs = static_cast<kit::CTabLayoutUI*>(pm.FindControl(name) ? pm.FindControl(name)->GetInterface("TabLayout") : nullptr);
        // Any selection that cannot be made stops the run with exit 1 before a picture is written.
        if (!tabs || !tabs->SelectItem(index, false)) {
            std::fprintf(stderr, "layout-shot: no page %d in a tab layout named %s\n", index, name.c_str());
            return 1;
        }
    }
    // The snapshot is written only after every selection has been applied.
    if (!pm.SaveSnapshot(out)) {
        std::fprintf(stderr, "layout-shot: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
