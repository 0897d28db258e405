#include "platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <string>
#include <thread>

extern char** environ;

namespace platform {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool LinkOpener::isWebLink(std::string_view url) {
    std::size_t schemeLength = 0;
    if (startsWithNoCase(url, "http://")) schemeLength = 7;
    if (startsWithNoCase(url, "https://")) schemeLength = 8;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    // Control characters and spaces have no place in a URL; a helper program
    // might read them as separators.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool LinkOpener::open(std::string_view url) const {
    if (!isWebLink(url)) return false;
    std::string argument(url);
    std::string program = program_;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // The opener may outlive the call (some wait for the browser): reap it aside.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace platform
