#include "kit/core/bounded_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace kit {

std::optional<QByteArray> ReadBoundedFile(const std::string& path, std::string& error, std::int64_t maxBytes) {
    const QString name = QString::fromStdString(path);
    // Devices and pipes report no size and never end.
    if (!QFileInfo(name).isFile()) {
        error = "not a regular file";
        return std::nullopt;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open";
        return std::nullopt;
    }
    // Read one byte past the bound: the size may have changed since it was asked.
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    return data;
}

}  // namespace kit
