#pragma once
// The open and save file dialogs, behind an interface so that pages can be
// tested with a stand-in.

#include <memory>
#include <optional>
#include <string>

namespace platform {

struct FileDialogOptions {
    std::string title;
    std::string filterName;     // "Bin File"
    std::string pattern;        // "*.bin"
    std::string defaultSuffix;  // "bin": added to a saved name that has no suffix
    std::string startFolder;    // empty: the dialog's own choice
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // An existing file, or nothing when the user cancels.
    virtual std::optional<std::string> openFile(const FileDialogOptions& options) = 0;
    // A file name in an existing folder (overwriting confirmed), or nothing.
    virtual std::optional<std::string> saveFile(const FileDialogOptions& options) = 0;
};

// The desktop's dialogs; needs the program's application object to exist.
std::unique_ptr<FileDialogs> makeDesktopFileDialogs();

}  // namespace platform
