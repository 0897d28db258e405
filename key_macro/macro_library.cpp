#include "key_macro/macro_library.h"

namespace key_macro {

MacroLibrary& MacroLibrary::Instance() {
    static MacroLibrary library;
    return library;
}
MacroLibrary::MacroLibrary(std::string root) : root_(std::move(root)) {}
void MacroLibrary::SetRoot(std::string root) { root_ = std::move(root); }
const std::string& MacroLibrary::Root() const { return root_; }
std::string MacroLibrary::FolderPath() const { return Root() + "/MacroMouseQuollData"; }
std::string MacroLibrary::FlatFilePath() const { return Root() + "/MacroMouseQuollData.hex"; }
std::string MacroLibrary::FilePath(std::u16string_view file) const {
    return FolderPath() + "/" + ToUtf8(file) + ".hex";
}
const MacroList* MacroLibrary::File(std::u16string_view) const { return nullptr; }
void MacroLibrary::LoadMacroFolder() {}
void MacroLibrary::LoadFlatMacros() {}
MacroResult MacroLibrary::NewFile(std::u16string_view) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::NewMacro(std::u16string_view, std::u16string_view) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::RenameMacro(std::u16string_view, std::size_t, std::u16string_view) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::RenameFile(std::u16string_view, std::u16string_view) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::DeleteMacro(std::u16string_view, std::size_t) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::DeleteFile(std::u16string_view) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::SetEvents(std::u16string_view, std::size_t, std::vector<std::uint8_t>) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::ExportFile(std::u16string_view, const std::string&) const { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::ImportFile(const std::string&) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::ExportSingle(std::u16string_view, std::size_t, const std::string&) const { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::ImportSingle(std::u16string_view, const std::string&) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::NewFlatMacro(std::u16string_view) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::RenameFlatMacro(std::size_t, std::u16string_view) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::DeleteFlatMacro(std::size_t) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::SetFlatEvents(std::size_t, std::vector<std::uint8_t>) { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::ExportFlat(const std::string&) const { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::ExportFlatSingle(std::size_t, const std::string&) const { return MacroResult::WriteFailed; }
MacroResult MacroLibrary::ImportFlatSingle(const std::string&) { return MacroResult::WriteFailed; }
std::u16string MacroLibrary::FileOfMacro(std::u16string_view) const { return {}; }
bool MacroLibrary::NameInFolder(std::u16string_view) const { return false; }
bool MacroLibrary::NameInFlat(std::u16string_view) const { return false; }
MacroList* MacroLibrary::MutableFile(std::u16string_view) { return nullptr; }
MacroResult MacroLibrary::Write(const MacroList&, const std::string&) { return MacroResult::WriteFailed; }

}  // namespace key_macro
