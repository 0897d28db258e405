// The one file of this library that uses Qt Widgets.
#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

#include "platform/file_dialogs.h"

namespace platform {

namespace {

// Where the desktop offers its own file dialog (a portal, the desktop's
// theme) Qt shows that one. Otherwise Qt draws its own, which would come up
// light over the dark window: it gets the window's colours instead.
void DressLikeTheWindow(QFileDialog& dialog) {
    static QStyle* const style = [] {
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        if (fusion) fusion->setParent(qApp);  // lives as long as the application
        return fusion;
    }();
    if (style) dialog.setStyle(style);
    QPalette palette;
    const QColor window(0x1E, 0x21, 0x28), base(0x16, 0x18, 0x1D), button(0x2A, 0x2E, 0x37);
    const QColor text(0xE6, 0xE8, 0xEE), muted(0x7C, 0x82, 0x8E), accent(0x4C, 0x7D, 0xFF);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    dialog.setPalette(palette);
}

class DesktopFileDialogs final : public FileDialogs {
public:
    std::optional<std::string> openFile(const FileDialogOptions& options) override {
        return run(options, QFileDialog::AcceptOpen);
    }
    std::optional<std::string> saveFile(const FileDialogOptions& options) override {
        return run(options, QFileDialog::AcceptSave);
    }

private:
    static std::optional<std::string> run(const FileDialogOptions& options,
                                          QFileDialog::AcceptMode mode) {
        QFileDialog dialog(nullptr, QString::fromStdString(options.title),
                           QString::fromStdString(options.startFolder));
        DressLikeTheWindow(dialog);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        if (!options.pattern.empty()) {
            const QString name = QString::fromStdString(options.filterName);
            const QString pattern = QString::fromStdString(options.pattern);
            dialog.setNameFilter(name.isEmpty() ? pattern : name + " (" + pattern + ")");
        }
        if (!options.defaultSuffix.empty())
            dialog.setDefaultSuffix(QString::fromStdString(options.defaultSuffix));
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
        return files.front().toStdString();
    }
};

}  // namespace

std::unique_ptr<FileDialogs> makeDesktopFileDialogs() {
    return std::make_unique<DesktopFileDialogs>();
}

}  // namespace platform
