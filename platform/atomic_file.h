#pragma once
// Files the user keeps (saved configurations, macro files, settings) are
// replaced whole: written beside the target, flushed and renamed over it, so
// that a crash or a full disk leaves the old file intact. No window system
// needed: the command-line tools use this too.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Reading lives beside it: many users of this header read files too.
#include "platform/bounded_file.h"

namespace platform {

// Where a save to a path lands: the end of its symbolic links, and what the
// file there has (a new file gets the usual mode). On Windows the path
// itself: links are not followed (a link there is replaced by the file).
struct SaveTarget {
    std::string path;
    mode_t mode = 0;
    bool exists = false;
#if !defined(_WIN32)
    uid_t owner = 0;
    gid_t group = 0;
#endif
};
// nullopt with a message when `path` exists and is not a regular file (a
// folder, a device, a pipe), not even at the end of its links.
std::optional<SaveTarget> FindSaveTarget(const std::string& path, std::string& error);

// Writes `bytes` to the save target of `path` through a temporary file in its
// folder and a rename. Symbolic links stay links; an existing file keeps its
// mode (and, where allowed, its owner). On failure `error` says why and the
// old file is untouched. On Windows (paths in UTF-8) a file that another
// program holds open without sharing its deletion, or a read-only one, fails
// the save.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

}  // namespace platform
