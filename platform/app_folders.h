#pragma once
// Where the program finds its files and keeps the user's macros.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AppFolders {
public:
    // The folder holding the running executable, with a trailing '/'.
    static std::string programFolder();
    // "<program folder>res/Skin/": layouts, images and language files.
    static std::string skinFolder();
    // "<program folder>res/VortelinSkin/": the colour picker's own skin.
    static std::string vortelinSkinFolder();
    // Where that skin lies below the program folder.
    static constexpr std::string_view kVortelinSkinSubfolder = "res/VortelinSkin/";
    // $TMPDIR when set and not empty, else /tmp; with a trailing '/'.
    static std::string tempFolder();
    // $XDG_DATA_HOME/Halvane_MacroBin (default ~/.local/share/Halvane_MacroBin),
    // created with its missing parents; no trailing '/'. A folder that cannot
    // be created is still returned: file operations in it then fail quietly.
    static std::string macroFolder();
    // "$XDG_CONFIG_HOME/vortelin/<name>" (or "~/.config/vortelin/<name>"):
    // the user's own settings. nullopt when neither an absolute
    // $XDG_CONFIG_HOME nor $HOME is set: a shared folder such as /tmp is no
    // place for one user's settings. The folder is not created.
    static std::optional<std::string> configFile(std::string_view name);
};

}  // namespace platform
