/*
 * Reads a whole file through the platform's bounded reader into a QByteArray, and decodes skin
 * images from bytes read that way, so a file over the byte limit is rejected before any decoding
 * starts.
 */
#include "kit/core/bounded_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>

#include "platform/bounded_file.h"

namespace kit {

std::optional<QByteArray> ReadBoundedFile(const std::string& path, std::string& error, std::int64_t maxBytes) {
    // A negative maxBytes is raised to zero before the cast, so it cannot wrap to a huge unsigned
    // limit.
    const auto bytes = platform::ReadSmallFile(path, static_cast<std::size_t>(std::max<std::int64_t>(maxBytes, 0)),
                                               nullptr, &error);
    if (!bytes) return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
}

QImage ReadBoundedImage(const std::string& path) {
    std::string why;
    std::optional<QByteArray> data = ReadBoundedFile(path, why, kMaxSkinImageBytes);
    if (!data) return {};
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    // The name's suffix first, then the content, as loading from the file does.
    QImageReader reader(&buffer, QFileInfo(QString::fromStdString(path)).suffix().toLatin1());
    return reader.read();
}

}  // namespace kit
