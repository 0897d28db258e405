#pragma once
// Things found where a small file of ours should be: a link to an endless
// device, a pipe nobody writes to, a folder, a file far larger than its kind.
// Reading any of them must fail at once, never block or fill memory.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::test {

enum class HostileFile { DevZeroLink, Fifo, Directory, Oversized };

inline constexpr HostileFile kHostileFiles[] = {HostileFile::DevZeroLink, HostileFile::Fifo,
                                                HostileFile::Directory, HostileFile::Oversized};

inline const char* NameOf(HostileFile kind) {
    switch (kind) {
        case HostileFile::DevZeroLink: return "link to /dev/zero";
        case HostileFile::Fifo: return "FIFO";
        case HostileFile::Directory: return "directory";
        case HostileFile::Oversized: return "oversized file";
    }
    return "?";
}

// Puts `kind` at `path` (replacing what is there); an oversized file has
// `size` bytes, sparse, so that it costs no disk. False when it could not.
inline bool MakeHostileFile(HostileFile kind, const std::string& path, std::uintmax_t size) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    switch (kind) {
        case HostileFile::DevZeroLink: return symlink("/dev/zero", path.c_str()) == 0;
        case HostileFile::Fifo: return mkfifo(path.c_str(), 0600) == 0;
        case HostileFile::Directory: return std::filesystem::create_directory(path, error);
        case HostileFile::Oversized: {
            { std::ofstream create(path); }
            std::filesystem::resize_file(path, size, error);
            return !error;
        }
    }
    return false;
}

}  // namespace platform::test
