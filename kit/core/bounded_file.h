#pragma once
// Reading the skin's own files (layouts, language files): a damaged or hostile
// skin must not make the program read forever, so only regular files up to a
// size are read.

#include <cstdint>
#include <optional>
#include <string>

class QByteArray;

namespace kit {

// Far above any real layout or language file (tens of kilobytes).
inline constexpr std::int64_t kMaxSkinFileBytes = 4 * 1024 * 1024;

// The whole file, or nullopt with error saying why not.
std::optional<QByteArray> ReadBoundedFile(const std::string& path, std::string& error,
                                          std::int64_t maxBytes = kMaxSkinFileBytes);

}  // namespace kit
