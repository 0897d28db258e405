// The one file of this library that uses Qt Widgets.
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "platform/file_dialogs.h"

namespace platform {

namespace {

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
