/*
 * Keeps the folder map and the flat list in step with the files on disk, and tells every listener
 * after each change. A command first checks the index and the name, then builds the changed list
 * as a copy. It writes that copy with WriteMacroFile to the path that Path finds for the list.
 * Only after a successful write does the copy take its place, and Told runs Changed. Renames and
 * event edits copy the one entry they touch, because entries are shared by pointer, and change the
 * shared one only after the write. The root is found lazily, and the loaded flags let EnsureLoaded
 * read the disk once per root.
 */
#include "key_macro/macro_library.h"

#include <filesystem>
#include <system_error>

#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_name_rules.h"
#include "platform/app_folders.h"

namespace key_macro {
namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kHex = u".hex";
constexpr std::string_view kFolderName = "MacroMouseQuollData";

std::u16string KeyOf(std::u16string_view file) {
    // The key form is the base name plus ".hex", the same form in which LoadMacroFolder stores
    // file names.
    return std::u16string(file) + std::u16string(kHex);
}

// Anything at `path`, a dangling link included.
bool Occupied(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link to nothing still counts. When the status
    // cannot be read, exists gives false.
    return fs::exists(fs::symlink_status(path, error));
}

MacroResult WriteTo(const MacroList& entries, const std::string& path) {
    return WriteMacroFile(entries, path) ? MacroResult::Ok : MacroResult::WriteFailed;
}

bool IsHexName(std::string_view name) {
    // The name must be longer than ".hex" itself, so a file named just ".hex" is not taken.
    return name.size() > kHex.size() && name.substr(name.size() - kHex.size()) == ".hex";
}

}  // namespace

std::u16string MacroLibrary::BaseName(const std::u16string& key) {
    // A key no longer than ".hex" is returned as it is.
    return key.size() > kHex.size() ? key.substr(0, key.size() - kHex.size()) : key;
}

MacroLibrary& MacroLibrary::Instance() {
    static MacroLibrary library;
    return library;
}

MacroLibrary::MacroLibrary(std::string root) : root_(std::move(root)) {}

void MacroLibrary::SetRoot(std::string root) {
    root_ = std::move(root);
    // Both lists must be read again from the new root. The lists already in memory stay until the
    // next load.
    folderLoaded_ = flatLoaded_ = false;
}

int MacroLibrary::Listen(Listener listener) {
    listeners_[nextListener_] = std::move(listener);
    // Ids count up from 0 and are not reused.
    return nextListener_++;
}

void MacroLibrary::StopListening(int id) {
    listeners_.erase(id);
}

void MacroLibrary::Changed() {
    std::vector<int> ids;
    // The ids are taken first because a listener may stop listening while being told, and erasing
    // from the map during the loop would break the iteration. A listener added during the round is
    // not told in it.
    for (const auto& [id, listener] : listeners_) ids.push_back(id);
    for (int id : ids) {
        // One told before may have made this one stop.
        const auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        // The listener is copied out, so it stays alive even if it stops listening during its own
        // call.
        const Listener listener = it->second;
        listener();
    }
}

MacroResult MacroLibrary::Told(MacroResult result) {
    if (result == MacroResult::Ok) Changed();
    return result;
}

const std::string& MacroLibrary::Root() const {
    // root_ is mutable so that this const getter can fill it on first use from the platform's
    // macro folder.
    if (root_.empty()) root_ = platform::AppFolders::macroFolder();
    return root_;
}

std::string MacroLibrary::FolderPath() const {
    return Root() + "/" + std::string(kFolderName);
}
std::string MacroLibrary::FlatFilePath() const {
    return FolderPath() + ".hex";
}
std::string MacroLibrary::FilePath(std::u16string_view file) const {
    return FolderPath() + "/" + ToUtf8(file) + ".hex";
}

const MacroList* MacroLibrary::File(std::u16string_view file) const {
    // The pointer stays valid until that file is erased or the map is cleared.
    const auto it = folder_.find(KeyOf(file));
    return it == folder_.end() ? nullptr : &it->second;
}

MacroList* MacroLibrary::MutableFile(std::u16string_view file) {
    const auto it = folder_.find(KeyOf(file));
    return it == folder_.end() ? nullptr : &it->second;
}

std::u16string MacroLibrary::FileOfMacro(std::u16string_view name) const {
    for (const auto& [key, list] : folder_)
        if (NameIn(list, name)) return key.substr(0, key.size() - kHex.size());
    return {};
}

bool MacroLibrary::NameIn(const MacroList& list, std::u16string_view name) {
    for (const MacroEntryPtr& entry : list)
        if (entry && entry->name == name) return true;
    return false;
}

bool MacroLibrary::NameInFolder(std::u16string_view name) const {
    for (const auto& [key, list] : folder_)
        if (NameIn(list, name)) return true;
    return false;
}

std::string MacroLibrary::Path(const MacroList& list) const {
    // Lists are found by address, so only flat_ or a list stored in folder_ has a path; any other
    // list gets an empty path.
    if (&list == &flat_) return FlatFilePath();
    for (const auto& [key, macros] : folder_)
        if (&macros == &list) return FolderPath() + "/" + ToUtf8(key);
    return {};
}

// ---- Loading ------------------------------------------------------------------

void MacroLibrary::LoadMacroFolder() {
    // The map is cleared first, so files that are gone from disk also leave the lists.
    folder_.clear();
    std::error_code error;
    // A failure to create the folder is not reported; the iterator below then fails and the map
    // stays empty.
    fs::create_directories(FolderPath(), error);
    // One buffer for every file: a fresh one each would be new memory to fault in.
    std::vector<std::uint8_t> buffer;
    // The loop stops at the first iteration error and keeps the files read by then.
    for (fs::directory_iterator it(FolderPath(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!IsHexName(name)) continue;
        // A name that is no UTF-8 could not be found again by the commands.
        const std::u16string key = FromUtf8(name);
        // A name that does not survive the round trip, with invalid bytes turned into U+FFFD, is
        // skipped.
        if (ToUtf8(key) != name) continue;
        // An unreadable file is left out of the map rather than stored as an empty list.
        if (std::optional<MacroList> macros = ReadMacroFile(it->path().string(), buffer))
            folder_[key] = std::move(*macros);
    }
    folderLoaded_ = true;
    Changed();
}

void MacroLibrary::LoadFlatMacros() {
    flat_.clear();
    // A missing or unreadable flat file leaves the flat list empty.
    if (std::optional<MacroList> macros = ReadMacroFile(FlatFilePath())) flat_ = std::move(*macros);
    flatLoaded_ = true;
    Changed();
}

void MacroLibrary::EnsureLoaded() {
    if (!folderLoaded_) LoadMacroFolder();
    if (!flatLoaded_) LoadFlatMacros();
}

// ---- Shared steps ---------------------------------------------------------------

MacroResult MacroLibrary::Replace(MacroList& list, MacroList changed) {
    // When the write fails, nothing in memory changes.
    if (!WriteMacroFile(changed, Path(list))) return MacroResult::WriteFailed;
    list = std::move(changed);
    return Told(MacroResult::Ok);
}

MacroResult MacroLibrary::Rename(MacroList& list, std::size_t index, std::u16string_view name) {
    if (index >= list.size()) return MacroResult::NotFound;
    if (CheckMacroName(name) != NameCheck::Ok) return MacroResult::BadName;
    // Flat names must be unique within the flat list, and folder names across every file. Renaming
    // an entry to its own current name also counts as Duplicate.
    if (&list == &flat_ ? NameIn(flat_, name) : NameInFolder(name)) return MacroResult::Duplicate;
    // The entry is shared with other lists: it changes only once the file has.
    MacroList changed = list;
    // The copy carries the new name to disk. The shared entry, which other lists also see, keeps
    // the old name until the write succeeds.
    changed[index] = std::make_shared<MacroEntry>(*list[index]);
    changed[index]->name = name;
    if (!WriteMacroFile(changed, Path(list))) return MacroResult::WriteFailed;
    // The shared entry is renamed in place, so every list holding this pointer shows the new name.
    // The list keeps its own pointers, and the copy is dropped.
    list[index]->name = name;
    return Told(MacroResult::Ok);
}

MacroResult MacroLibrary::ChangeEvents(MacroList& list, std::size_t index,
                                       std::vector<std::uint8_t> events) {
    if (index >= list.size()) return MacroResult::NotFound;
    // The limit is the size of a record's event part.
    if (events.size() > kMacroEventBytes) return MacroResult::TooLarge;
    MacroList changed = list;
    changed[index] = std::make_shared<MacroEntry>(*list[index]);
    changed[index]->events = events;
    if (!WriteMacroFile(changed, Path(list))) return MacroResult::WriteFailed;
    list[index]->events = std::move(events);
    return Told(MacroResult::Ok);
}

MacroResult MacroLibrary::ImportFirstRecord(MacroList& list, const std::string& path) {
    std::optional<MacroList> read = ReadMacroFile(path);
    if (!read) return MacroResult::ReadFailed;
    // A file shorter than one record decodes to no entries.
    if (read->empty()) return MacroResult::TooSmall;
    // Only the first record is used; the rest of the file is ignored.
    MacroEntryPtr entry = read->front();
    if (&list == &flat_ ? NameIn(flat_, entry->name) : NameInFolder(entry->name))
        return MacroResult::Duplicate;
    MacroList changed = list;
    changed.push_back(std::move(entry));
    return Replace(list, std::move(changed));
}

// ---- Folder view ----------------------------------------------------------------

MacroResult MacroLibrary::NewFile(std::u16string_view file) {
    // The checks run in order: name rules, then the map, then the disk. A bad name therefore
    // reports BadName even when it is also taken.
    if (CheckMacroName(file) != NameCheck::Ok) return MacroResult::BadName;
    if (File(file)) return MacroResult::Duplicate;
    const std::string path = FilePath(file);
    // A file or link that the load left out still blocks the name.
    if (Occupied(path)) return MacroResult::Exists;
    std::error_code error;
    fs::create_directories(FolderPath(), error);
    // An empty list encodes to zero bytes, so the new file is empty.
    if (!WriteMacroFile({}, path)) return MacroResult::WriteFailed;
    folder_[KeyOf(file)] = {};
    return Told(MacroResult::Ok);
}

MacroResult MacroLibrary::NewMacro(std::u16string_view file, std::u16string_view name) {
    MacroList* list = MutableFile(file);
    if (!list) return MacroResult::NotFound;
    if (CheckMacroName(name) != NameCheck::Ok) return MacroResult::BadName;
    // A macro name must be unique across every file of the folder, not only within this one.
    if (NameInFolder(name)) return MacroResult::Duplicate;
    MacroList changed = *list;
    changed.push_back(MakeMacroEntry(std::u16string(name)));
    return Replace(*list, std::move(changed));
}

MacroResult MacroLibrary::RenameMacro(std::u16string_view file, std::size_t index,
                                      std::u16string_view name) {
    MacroList* list = MutableFile(file);
    return list ? Rename(*list, index, name) : MacroResult::NotFound;
}

MacroResult MacroLibrary::RenameFile(std::u16string_view file, std::u16string_view name) {
    const auto it = folder_.find(KeyOf(file));
    if (it == folder_.end()) return MacroResult::NotFound;
    if (CheckMacroName(name) != NameCheck::Ok) return MacroResult::BadName;
    if (File(name)) return MacroResult::Duplicate;
    const std::string target = FilePath(name);
    if (Occupied(target)) return MacroResult::Exists;
    std::error_code error;
    // With an error_code, rename reports failure instead of throwing. The map changes only once
    // the rename has succeeded.
    fs::rename(FilePath(file), target, error);
    if (error) return MacroResult::WriteFailed;
    // The list is moved out before the old key is erased, so its entries stay the same shared
    // pointers.
    MacroList macros = std::move(it->second);
    folder_.erase(it);
    folder_[KeyOf(name)] = std::move(macros);
    return Told(MacroResult::Ok);
}

MacroResult MacroLibrary::DeleteMacro(std::u16string_view file, std::size_t index) {
    MacroList* list = MutableFile(file);
    if (!list || index >= list->size()) return MacroResult::NotFound;
    MacroList changed = *list;
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(index));
    return Replace(*list, std::move(changed));
}

MacroResult MacroLibrary::DeleteFile(std::u16string_view file) {
    const auto it = folder_.find(KeyOf(file));
    if (it == folder_.end()) return MacroResult::NotFound;
    std::error_code error;
    // Removing a file that is already gone gives no error, so its entry is still dropped.
    fs::remove(FilePath(file), error);
    if (error) return MacroResult::WriteFailed;
    folder_.erase(it);
    return Told(MacroResult::Ok);
}

MacroResult MacroLibrary::SetEvents(std::u16string_view file, std::size_t index,
                                    std::vector<std::uint8_t> events) {
    MacroList* list = MutableFile(file);
    return list ? ChangeEvents(*list, index, std::move(events)) : MacroResult::NotFound;
}

MacroResult MacroLibrary::ExportFile(std::u16string_view file, const std::string& path) const {
    const MacroList* list = File(file);
    return list ? WriteTo(*list, path) : MacroResult::NotFound;
}

MacroResult MacroLibrary::ImportFile(const std::string& path) {
    // Only the chosen file's own name is used, never its folders.
    std::string base = fs::path(path).filename().string();
    if (IsHexName(base)) base.resize(base.size() - kHex.size());
    const std::u16string name = FromUtf8(base);
    // The length limit here is kMaxImportedFileNameChars. A base name that is not valid UTF-8 is
    // refused as BadName.
    if (ToUtf8(name) != base || CheckMacroName(name, kMaxImportedFileNameChars) != NameCheck::Ok)
        return MacroResult::BadName;
    // Here both a name in the map and a file on disk report Exists; NewFile reports Duplicate for
    // the first case.
    if (File(name) || Occupied(FilePath(name))) return MacroResult::Exists;
    std::optional<MacroList> macros = ReadMacroFile(path);
    if (!macros) return MacroResult::ReadFailed;
    std::error_code error;
    fs::create_directories(FolderPath(), error);
    // The copy is written from the decoded records. A source over the read limit loses its tail,
    // and a partial last record is dropped.
    if (!WriteMacroFile(*macros, FilePath(name))) return MacroResult::WriteFailed;
    folder_[KeyOf(name)] = std::move(*macros);
    return Told(MacroResult::Ok);
}

MacroResult MacroLibrary::ExportSingle(std::u16string_view file, std::size_t index,
                                       const std::string& path) const {
    const MacroList* list = File(file);
    if (!list || index >= list->size()) return MacroResult::NotFound;
    // A one-entry list sharing the chosen entry's pointer encodes to one 240-byte record.
    return WriteTo({(*list)[index]}, path);
}

MacroResult MacroLibrary::ImportSingle(std::u16string_view file, const std::string& path) {
    MacroList* list = MutableFile(file);
    return list ? ImportFirstRecord(*list, path) : MacroResult::NotFound;
}

// ---- Flat view -------------------------------------------------------------------

MacroResult MacroLibrary::NewFlatMacro(std::u16string_view name) {
    if (CheckMacroName(name) != NameCheck::Ok) return MacroResult::BadName;
    // A flat name only has to be unique within the flat list.
    if (NameIn(flat_, name)) return MacroResult::Duplicate;
    MacroList changed = flat_;
    changed.push_back(MakeMacroEntry(std::u16string(name)));
    return Replace(flat_, std::move(changed));
}

MacroResult MacroLibrary::RenameFlatMacro(std::size_t index, std::u16string_view name) {
    return Rename(flat_, index, name);
}

MacroResult MacroLibrary::DeleteFlatMacro(std::size_t index) {
    if (index >= flat_.size()) return MacroResult::NotFound;
    MacroList changed = flat_;
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(index));
    return Replace(flat_, std::move(changed));
}

MacroResult MacroLibrary::SetFlatEvents(std::size_t index, std::vector<std::uint8_t> events) {
    return ChangeEvents(flat_, index, std::move(events));
}

MacroResult MacroLibrary::ExportFlat(const std::string& path) const {
    // Only the chosen path is written; the flat file itself stays as it is.
    return WriteTo(flat_, path);
}

MacroResult MacroLibrary::ExportFlatSingle(std::size_t index, const std::string& path) const {
    if (index >= flat_.size()) return MacroResult::NotFound;
    return WriteTo({flat_[index]}, path);
}

MacroResult MacroLibrary::ImportFlatSingle(const std::string& path) {
    return ImportFirstRecord(flat_, path);
}

}  // namespace key_macro
