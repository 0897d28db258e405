#pragma once
// Files the user keeps (saved configurations, macro files, settings) are
// replaced whole: written beside the target, flushed and renamed over it, so
// that a crash or a full disk leaves the old file intact.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Writes `bytes` to `path` atomically. A symlink is written through to its
// target; an existing file keeps its permission bits; an existing target that
// is not a regular file (a folder, a device node) is refused. On failure
// `error` says why and the old file is untouched.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

// The contents of a regular file of at most `maxBytes` bytes; nothing when it
// cannot be opened, is no regular file, or is larger (`tooLarge` then set).
std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path,
                                                       std::size_t maxBytes,
                                                       bool* tooLarge = nullptr);

}  // namespace platform
