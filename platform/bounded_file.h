#pragma once
// Reading files whose content we do not control (settings, skins, default
// images, macro files, files the user picks): only regular files, after their
// symbolic links, and only up to a size chosen for each kind of file. A link
// to a device, a pipe or a folder, or a file far larger than its kind, fails
// at once with a reason instead of blocking or filling memory. Nothing else
// is ever opened: a device may act on being opened, and a pipe blocks.
// No window system needed: the command-line tools and simulators use it too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Reasons, in the words the program reports them with after the file's path.
inline constexpr const char* kCannotOpen = "cannot open";
inline constexpr const char* kNotARegularFile = "not a regular file";
inline constexpr const char* kCannotRead = "cannot read";

// The contents of a regular file of at most `maxBytes` bytes; nothing when it
// cannot be opened, is no regular file, or is larger (`tooLarge` then set).
// `why` (when given) says which, e.g. "larger than 4096 bytes".
std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path,
                                                       std::size_t maxBytes,
                                                       bool* tooLarge = nullptr,
                                                       std::string* why = nullptr);

// The first `maxBytes` bytes of a regular file (fewer when it is shorter);
// nothing when it cannot be opened or is no regular file.
std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path,
                                                        std::size_t maxBytes);
// The same into `bytes`, whose memory is kept from one file to the next when
// many are read; false (and `bytes` empty) when nothing could be read.
bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                    std::string* why = nullptr);

}  // namespace platform
