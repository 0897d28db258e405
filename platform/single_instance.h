#pragma once
// One running program per user: the first process holds a lock that a second
// one finds taken at once. The lock goes away with the process, crash included.

#include <string>
#include <string_view>

namespace platform {

class SingleInstance {
public:
    // `key` names the program; it compares without regard to case. The lock
    // lives in `lockFolder` (defaultLockFolder() when empty).
    explicit SingleInstance(std::string_view key, std::string lockFolder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another process of this user holds the same key.
    bool isFirst() const { return first_; }
    const std::string& lockPath() const { return path_; }
    // Where the first process hears a later start's request to show its
    // window: beside the lock.
    std::string showRequestPath() const;

    // $XDG_RUNTIME_DIR when set, else the temporary folder (the file name then
    // carries the user id, since that folder is shared by every user).
    static std::string defaultLockFolder();

private:
    std::string path_;
    int fd_ = -1;
    bool first_ = true;
};

}  // namespace platform
