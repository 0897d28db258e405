#pragma once
// The program's macro files: the folder of macro files shown by the folder
// view (file name with ".hex" -> its macros, ordered by file name), the one
// flat file shown by the flat view, and which of the two views the mouse
// pages show; one library serves every mouse page's macro section. Every
// command of the macro pages is a method here that checks the names, changes
// the lists and writes the file; the views only ask for names and turn the
// result into a message.
//
// A command whose file write fails changes nothing in memory either, so the
// lists always match the disk. Name comparisons are exact (case counts).
//
// Files are named by their base name throughout (the text of a file node,
// without ".hex"); the map's keys carry the ".hex".

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "key_macro/macro_entry.h"

namespace key_macro {

enum class MacroResult {
    Ok,
    Duplicate,    // a macro or file of that name is in the lists already
    BadName,      // empty, too long, a path separator, "." or "..", control characters
    Exists,       // a file of that name is on disk (not in the lists)
    NotFound,     // no such file or macro in the lists
    ReadFailed,   // the file to read could not be opened or is no regular file
    WriteFailed,  // the file could not be written; the old one is untouched
    TooSmall,     // the file holds no whole record
    TooLarge,     // events of more than 224 bytes
};

class MacroLibrary {
  public:
    using FolderMap = std::map<std::u16string, MacroList>;

    // The program-wide instance; its root is the platform's macro folder
    // unless SetRoot chose another before the first use.
    static MacroLibrary& Instance();

    // `root` empty: the platform's macro folder, asked when first needed.
    explicit MacroLibrary(std::string root = {});

    void SetRoot(std::string root);
    const std::string& Root() const;
    std::string FolderPath() const;    // <root>/MacroMouseQuollData
    std::string FlatFilePath() const;  // <root>/MacroMouseQuollData.hex
    // <root>/MacroMouseQuollData/<file>.hex
    std::string FilePath(std::u16string_view file) const;

    const FolderMap& Folder() const { return folder_; }
    // The file's base name of a folder key ("Guns.hex" -> "Guns").
    static std::u16string BaseName(const std::u16string& key);
    const MacroList& Flat() const { return flat_; }
    // The macros of file `file` (base name); nullptr when there is none.
    const MacroList* File(std::u16string_view file) const;

    // 1 folder view, 0 flat view; set when a mouse page's layout creates its
    // macro page.
    bool IsFolderView() const { return folderView_; }
    void SetFolderView(bool folder) { folderView_ = folder; }

    // Empties the map, creates the folder when missing and reads every
    // "*.hex" regular file in it; unreadable files are skipped.
    void LoadMacroFolder();
    // Reads the flat file into the flat list (empty when there is none).
    void LoadFlatMacros();
    // Reads the folder and the flat file unless they were read from this
    // root already: every macro page's build asks, the disk is read once.
    void EnsureLoaded();

    // Every macro page shows these lists: a page is told after each change
    // (a command that succeeded, a load) so that it can show them again.
    // Listeners may stop listening while being told.
    using Listener = std::function<void()>;
    int Listen(Listener listener);
    void StopListening(int id);

    // ---- Folder view ----------------------------------------------------
    MacroResult NewFile(std::u16string_view file);
    // Appends a macro holding only its terminator to `file`; the name may
    // not be in any file.
    MacroResult NewMacro(std::u16string_view file, std::u16string_view name);
    MacroResult RenameMacro(std::u16string_view file, std::size_t index, std::u16string_view name);
    // Renames the file on disk and in the map; its macros keep their order.
    MacroResult RenameFile(std::u16string_view file, std::u16string_view name);
    MacroResult DeleteMacro(std::u16string_view file, std::size_t index);
    MacroResult DeleteFile(std::u16string_view file);
    // Replaces a macro's events (after a step edit or a recording).
    MacroResult SetEvents(std::u16string_view file, std::size_t index,
                          std::vector<std::uint8_t> events);
    // Writes all macros of `file` to `path`.
    MacroResult ExportFile(std::u16string_view file, const std::string& path) const;
    // Copies the macros of the file at `path` into the folder under that
    // file's base name only (without ".hex"); refused when the name is bad
    // or taken. The copy holds the records read (at most 853).
    MacroResult ImportFile(const std::string& path);
    // Writes one macro as a single 240-byte record.
    MacroResult ExportSingle(std::u16string_view file, std::size_t index,
                             const std::string& path) const;
    // Appends the first record of the file at `path` to `file`; refused
    // (Duplicate) when a macro of that name exists already.
    MacroResult ImportSingle(std::u16string_view file, const std::string& path);

    // ---- Flat view --------------------------------------------------------
    MacroResult NewFlatMacro(std::u16string_view name);
    MacroResult RenameFlatMacro(std::size_t index, std::u16string_view name);
    MacroResult DeleteFlatMacro(std::size_t index);
    MacroResult SetFlatEvents(std::size_t index, std::vector<std::uint8_t> events);
    MacroResult ExportFlat(const std::string& path) const;
    MacroResult ExportFlatSingle(std::size_t index, const std::string& path) const;
    MacroResult ImportFlatSingle(const std::string& path);

    // The file (base name) holding a macro named exactly `name`; empty when none.
    std::u16string FileOfMacro(std::u16string_view name) const;

  private:
    bool NameInFolder(std::u16string_view name) const;
    static bool NameIn(const MacroList& list, std::u16string_view name);
    MacroList* MutableFile(std::u16string_view file);
    std::string Path(const MacroList& list) const;
    // The list's file written as `changed`; the list takes it only then.
    MacroResult Replace(MacroList& list, MacroList changed);
    // Renames entry `index` of `list` once its file holds the new name.
    MacroResult Rename(MacroList& list, std::size_t index, std::u16string_view name);
    MacroResult ChangeEvents(MacroList& list, std::size_t index, std::vector<std::uint8_t> events);
    MacroResult ImportFirstRecord(MacroList& list, const std::string& path);

    void Changed();
    // The result passed on, the listeners told when it is Ok.
    MacroResult Told(MacroResult result);

    mutable std::string root_;
    bool folderLoaded_ = false;
    bool flatLoaded_ = false;
    std::map<int, Listener> listeners_;
    int nextListener_ = 0;
    FolderMap folder_;
    MacroList flat_;
    bool folderView_ = true;
};

}  // namespace key_macro
