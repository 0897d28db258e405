#include "config_image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace quollctl {

namespace {

constexpr ImageBlock kSettingsBlock{"settings block", 0, 164};
constexpr ImageBlock kStateBlock{"state block", 164, 28};
constexpr ImageBlock kKeyTable1{"key table 1", 192, 49};
constexpr ImageBlock kKeyTable2{"key table 2", 241, 49};
constexpr ImageBlock kKeyTable3{"key table 3", 290, 49};

bool block_matches(const ConfigImage& image, const ImageBlock& block) {
    const std::span<const uint8_t> body(image.data() + block.address, block.size - 1);
    return block_checksum(body) == image[block.address + block.size - 1];
}

std::string errno_text() {
    return std::strerror(errno);
}

}  // namespace

uint8_t block_checksum(std::span<const uint8_t> bytes_without_checksum) {
    uint8_t sum = 0;
    for (uint8_t b : bytes_without_checksum) {
        sum = static_cast<uint8_t>(sum + b);
    }
    return static_cast<uint8_t>(sum ^ 0x5A);
}

std::optional<ImageBlock> first_bad_block(const ConfigImage& image, bool classic_layout) {
    for (const ImageBlock& block : {kSettingsBlock, kStateBlock, kKeyTable1, kKeyTable2}) {
        if (!block_matches(image, block)) {
            return block;
        }
    }
    if (classic_layout && !block_matches(image, kKeyTable3)) {
        return kKeyTable3;
    }
    return std::nullopt;
}

std::optional<ConfigImage> read_image_file(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + errno_text();
        return std::nullopt;
    }
    // One byte more than an image, to tell a longer file from an exact one.
    std::vector<uint8_t> bytes(kConfigImageSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    const auto got = static_cast<size_t>(in.gcount());
    if (got != kConfigImageSize) {
        error = path + " is not a configuration image: " +
                (got > kConfigImageSize ? std::string("longer than")
                                        : std::to_string(got) + " bytes instead of") +
                " 2048 bytes";
        return std::nullopt;
    }
    ConfigImage image{};
    std::copy_n(bytes.begin(), kConfigImageSize, image.begin());
    return image;
}

std::optional<SaveTarget> save_target(const std::string& path, std::string& error) {
    // A symlink is followed to the file it names, so that the link stays a
    // link; the hops are bounded as the kernel bounds them.
    std::string target = path;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = "cannot look at " + target + ": " + errno_text();
                return std::nullopt;
            }
            const mode_t mask = umask(0);
            umask(mask);
            return SaveTarget{target, static_cast<mode_t>(0666 & ~mask), false, 0, 0};
        }
        if (S_ISREG(st.st_mode)) {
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
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size()) {
            error = "cannot read the symbolic link " + target;
            return std::nullopt;
        }
        link.resize(static_cast<size_t>(n));
        const size_t slash = target.find_last_of('/');
        target = link.starts_with('/') || slash == std::string::npos
                     ? link
                     : target.substr(0, slash + 1) + link;
    }
}

bool write_file_atomically(const std::string& path, std::span<const uint8_t> bytes,
                           std::string& error) {
    const std::optional<SaveTarget> target = save_target(path, error);
    if (!target) {
        return false;
    }
    std::string temp = target->path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a file beside " + target->path + ": " + errno_text();
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = "cannot write " + temp + ": " + errno_text();
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // mkstemp creates the file 0600: a new file gets the usual mode, a file
    // replaced keeps its own (and, where we may, its owner).
    if (target->exists && fchown(fd, target->owner, target->group) != 0) {
        errno = 0;  // not ours to give away: the new file stays ours
    }
    fchmod(fd, target->mode);
    const bool synced = fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot write " + temp + ": " + errno_text();
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), target->path.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + target->path + ": " + errno_text();
        unlink(temp.c_str());
        return false;
    }
    return true;
}

uint16_t image_vendor_id(const ConfigImage& image) {
    return static_cast<uint16_t>(image[0] << 8 | image[1]);
}

uint16_t image_product_id(const ConfigImage& image) {
    return static_cast<uint16_t>(image[2] << 8 | image[3]);
}

}  // namespace quollctl
