#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/app_folders.h"

namespace platform {

std::string SingleInstance::defaultLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') return std::string(runtime) + '/';
    return AppFolders::tempFolder();
}

SingleInstance::SingleInstance(std::string_view key, std::string lockFolder) {
    if (lockFolder.empty()) lockFolder = defaultLockFolder();
    if (lockFolder.back() != '/') lockFolder += '/';
    std::string name;
    for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    path_ = lockFolder + name + '-' + std::to_string(getuid()) + ".lock";

    // Close-on-exec: a browser started from the program must not inherit the
    // lock and keep the next start out after the program has ended.
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;  // no lock to be had: better to run than refuse to start
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) first_ = false;
        close(fd_);
        fd_ = -1;
        return;
    }
}

std::string SingleInstance::showRequestPath() const {
    return path_.substr(0, path_.size() - std::string_view(".lock").size()) + ".show";
}

SingleInstance::~SingleInstance() {
    // The file stays: removing it would race with a process about to lock it.
    if (fd_ >= 0) close(fd_);
}

}  // namespace platform
