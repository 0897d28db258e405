#pragma once
// Reading the skin's own files (layouts, language files, images): a damaged
// or hostile skin must not make the program read forever, so only regular
// files up to a size are read, through the platform's bounded reader.

#include <cstdint>
#include <optional>
#include <string>

class QByteArray;
class QImage;

namespace kit {

// Far above any real layout or language file (tens of kilobytes).
inline constexpr std::int64_t kMaxSkinFileBytes = 4 * 1024 * 1024;
// Far above any image of the skin (the largest, an animation, is under
// 100 kB); decoded pictures are bounded by the image reader's own limit.
inline constexpr std::int64_t kMaxSkinImageBytes = 16 * 1024 * 1024;

// The whole file, or nullopt with error saying why not ("cannot open", "not a
// regular file", "larger than N bytes").
std::optional<QByteArray> ReadBoundedFile(const std::string& path, std::string& error,
                                          std::int64_t maxBytes = kMaxSkinFileBytes);

// An image of the skin, decoded from at most kMaxSkinImageBytes bytes read
// through ReadBoundedFile; a null image when it cannot be read or decoded.
QImage ReadBoundedImage(const std::string& path);

}  // namespace kit
