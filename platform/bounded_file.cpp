#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

void Tell(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// A descriptor on `path` when it is a regular file after its links; -1
// otherwise, with nothing else opened. Asked again on the open descriptor:
// the file may have been replaced in between.
int OpenRegularFile(const std::string& path, std::string* why) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        Tell(why, kCannotOpen);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        Tell(why, kNotARegularFile);
        return -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        Tell(why, kCannotOpen);
        return -1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        Tell(why, kNotARegularFile);
        return -1;
    }
    return fd;
}

}  // namespace

bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                    std::string* why) {
    bytes.clear();
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return false;
    struct stat info {};
    fstat(fd, &info);
    // Sized to the file rather than to the limit (one byte over, to see the
    // end); a file that grows meanwhile is still read up to the limit.
    bytes.resize(std::min(maxBytes, static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1));
    std::size_t done = 0;
    while (done < maxBytes) {
        if (done == bytes.size()) bytes.resize(std::min(maxBytes, 2 * bytes.size()));
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            bytes.clear();
            Tell(why, kCannotRead);
            return false;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(done);
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path,
                                                        std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFilePrefix(path, maxBytes, bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path,
                                                       std::size_t maxBytes, bool* tooLarge,
                                                       std::string* why) {
    if (tooLarge) *tooLarge = false;
    // One byte more than allowed tells a file that is too large.
    std::vector<std::uint8_t> bytes;
    if (!ReadFilePrefix(path, maxBytes + 1, bytes, why)) return std::nullopt;
    if (bytes.size() > maxBytes) {
        if (tooLarge) *tooLarge = true;
        Tell(why, "larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace platform
