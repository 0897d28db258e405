/*
 * Works out the program's folders from the executable's location and the user's folders from HOME
 * and XDG variables, with fallbacks. The folder results end in '/' except macroFolder.
 */
#include "platform/app_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string withTrailingSlash(std::string folder) {
    // An empty folder becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // An unset or empty HOME falls back to the password entry, then to /tmp.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

}  // namespace

std::string AppFolders::programFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the working directory stands in; if that fails too, the empty
    // path comes back as "/".
    if (error) return withTrailingSlash(std::filesystem::current_path(error).string());
    return withTrailingSlash(exe.parent_path().string());
}

std::string AppFolders::skinFolder() { return programFolder() + "res/Skin/"; }

std::string AppFolders::vortelinSkinFolder() {
    return programFolder() + std::string(kVortelinSkinSubfolder);
}

std::string AppFolders::tempFolder() {
    const std::string tmp = environment("TMPDIR");
    return withTrailingSlash(tmp.empty() ? "/tmp" : tmp);
}

std::string AppFolders::macroFolder() {
    // The XDG rules ignore a relative data home.
    std::string dataHome = environment("XDG_DATA_HOME");
    // A relative value such as "data" is replaced, giving ~/.local/share/Halvane_MacroBin.
    if (dataHome.empty() || dataHome.front() != '/') dataHome = homeFolder() + "/.local/share";
    const std::string folder = withTrailingSlash(dataHome) + "Halvane_MacroBin";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::optional<std::string> AppFolders::configFile(std::string_view name) {
    // The XDG rules ignore a relative config home.
    const std::string config = environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') return withTrailingSlash(config) + "vortelin/" + std::string(name);
    const std::string home = environment("HOME");
    // Unlike homeFolder there is no password-entry or /tmp fallback: a relative or missing HOME
    // gives nullopt.
    if (!home.empty() && home.front() == '/') return withTrailingSlash(home) + ".config/vortelin/" + std::string(name);
    return std::nullopt;
}

}  // namespace platform
