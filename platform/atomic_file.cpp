/*
 * On systems other than Windows, FindSaveTarget follows symbolic links by lstat and readlink to
 * the file a save really lands on, and reports that file's mode and owner. When the end of the
 * links does not exist yet, it gives the mode a new file would get. WriteFileAtomically writes to
 * an mkstemp file beside that target, copies the mode and owner, syncs the file, and renames it
 * over the target. After the temporary file exists, each failure path removes it.
 */
#include "platform/atomic_file.h"

// Windows builds take platform/windows_atomic_file.cpp instead.
#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

std::optional<SaveTarget> FindSaveTarget(const std::string& path, std::string& error) {
    // A symlink is followed to the file it names, so that the link stays a
    // link; the hops are bounded as the kernel bounds them.
    std::string target = path;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        // A missing end of the chain is a new file, not an error.
        if (lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = "cannot look at " + target + ": " + ErrnoText();
                return std::nullopt;
            }
            // umask can be read only by setting it, so the old mask is put back at once; with a
            // mask of 022 a new file gets 0644.
            const mode_t mask = umask(0);
            umask(mask);
            return SaveTarget{target, static_cast<mode_t>(0666 & ~mask), false, 0, 0};
        }
        if (S_ISREG(st.st_mode)) {
            // 07777 keeps the setuid, setgid and sticky bits along with the permissions.
            return SaveTarget{target, static_cast<mode_t>(st.st_mode & 07777), true, st.st_uid,
                              st.st_gid};
        }
        if (!S_ISLNK(st.st_mode)) {
            error = target + " exists and is not a regular file; nothing was written";
            return std::nullopt;
        }
        if (hop == 40) {
            error = "too many symbolic links at " + path;
            return std::nullopt;
        }
        // The buffer is sized from the link's length, or PATH_MAX when that length is 0, plus one
        // byte so that a truncated read can be detected.
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            error = "cannot read the symbolic link " + target;
            return std::nullopt;
        }
        link.resize(static_cast<std::size_t>(n));
        const std::size_t slash = target.find_last_of('/');
        // A relative link resolves from the folder holding the link: "/a/b/cfg" pointing to "../c"
        // becomes "/a/b/../c".
        target = link.starts_with('/') || slash == std::string::npos
                     ? link
                     : target.substr(0, slash + 1) + link;
    }
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           std::string& error) {
    const std::optional<SaveTarget> target = FindSaveTarget(path, error);
    if (!target) {
        return false;
    }
    // The temporary file sits in the target's folder so that the rename stays on one file system;
    // mkstemp fills in the six X's.
    std::string temp = target->path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a file beside " + target->path + ": " + ErrnoText();
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a write of zero bytes counts as a failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = "cannot write " + temp + ": " + ErrnoText();
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file 0600: a new file gets the usual mode, a file
    // replaced keeps its own (and, where we may, its owner).
    if (target->exists && fchown(fd, target->owner, target->group) != 0) {
        errno = 0;  // not ours to give away: the new file stays ours
    }
    fchmod(fd, target->mode);
    // The data reaches the disk before the rename puts it under the target's name, and the result
    // of close is checked as well.
    const bool synced = fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot write " + temp + ": " + ErrnoText();
        unlink(temp.c_str());
        return false;
    }
    // The rename replaces the file at the end of the links, so a link in the path stays a link.
    if (rename(temp.c_str(), target->path.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + target->path + ": " + ErrnoText();
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform

#endif  // !_WIN32
