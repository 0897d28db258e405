/*
 * Builds one macro page from its layout and turns the page's menu items and buttons into
 * MacroLibrary commands for either the folder view or the flat view. DoInit loads the library,
 * builds the layout with the page suffix in control names, binds the macro list and the step
 * panel, and registers the routes. Notify hands the router only messages that come from the page's
 * own controls. Each command reads the selection, asks the user through askStep or a file dialog,
 * and calls the library through a helper that picks the view. It then reports the result and shows
 * the lists again with the new choice. busy_ is set while the page itself dispatches or saves
 * steps, so the library's change notice does not redraw in the middle of a command. Changes made
 * elsewhere redraw with the remembered macro or file chosen again.
 */
#include "key_macro/macro_manager_page.h"

#include <cstdio>
#include <utility>

#include "key_macro/step_editor_rules.h"
#include "mouse/confirmations.h"
#include "shell/control_lookup.h"
#include "shell/localisation.h"
#include "shell/menu_wnd_ex.h"

namespace key_macro {

namespace {

// The layouts are the Quoll page's; a family's page renames their controls.
constexpr std::string_view kLayoutSuffix = "_Quoll";
// The localisation key for the file dialogs' filter name.
constexpr std::string_view kFileFilterName = "*830";

}  // namespace

MacroManagerPage::MacroManagerPage(MacroLibrary& library, MacroPageServices services,
                                   std::string_view layoutFile, std::string_view pageName,
                                   bool folderView, std::string_view suffix)
    : library_(library),
      suffix_(suffix),
      services_(std::move(services)),
      folderView_(folderView),
      layoutFile_(layoutFile),
      pageName_(std::string(pageName) + " " + suffix_),
      macroList_(Named("Marco_Info_list")),
      stepList_(Named("Marco_Content_list")),
      steps_(MacroStepPanel::Page{
                 [this] { return SelectedMacro(); },
                 [this](std::vector<std::uint8_t> events) {
                     // This saves steps from the step panel. busy_ keeps OnLibraryChanged from
                     // rebuilding the lists while this page makes the change, and the old value is
                     // restored so an outer dispatch keeps its state.
                     const auto at = Selected();
                     const bool wasBusy = std::exchange(busy_, true);
                     const MacroResult result =
                         at ? SetEvents(*at, std::move(events)) : MacroResult::NotFound;
                     busy_ = wasBusy;
                     return result;
                 },
                 [this](int mode, StepEditorAnswer& answer) { return Ask(mode, answer); },
                 [this](MacroResult result) { Report(result); }},
             services_.clock, suffix_, services_.startRecordingSource),
      listener_(library_.Listen([this] { OnLibraryChanged(); })) {}

// The library holds the listener by id, so it is removed before the page goes. The notifier is
// removed only if AddNotifier had accepted it.
MacroManagerPage::~MacroManagerPage() {
    library_.StopListening(listener_);
    if (listening_ && m_manager) m_manager->RemoveNotifier(this);
}

std::string MacroManagerPage::Named(std::string_view stem) const {
    // Control names carry the page's suffix: "Marco_Info_list" becomes "Marco_Info_list_" plus the
    // suffix.
    return std::string(stem) + "_" + suffix_;
}

std::unique_ptr<kit::CControlUI> MacroManagerPage::CreateControl(std::string_view className) {
    // The class name is compared without regard to case; any other class yields null.
    if (kit::EqualsNoCase(className, "MarcoList")) return std::make_unique<MarcoListUI>();
    return nullptr;
}

void MacroManagerPage::DoInit() {
    // The page is built once; an existing root, or no manager yet, ends the call here.
    if (root_ || !m_manager) return;
    listening_ = m_manager->AddNotifier(this);
    library_.EnsureLoaded();
    kit::CDialogBuilder builder;
    // Layout names that end in "_Quoll" get this page's own suffix instead.
    builder.SetNameSuffix(std::string(kLayoutSuffix), "_" + suffix_);
    std::unique_ptr<kit::CControlUI> content = builder.Create(layoutFile_, this, m_manager);
    if (!content) {
        // A layout that fails to build leaves root_ null, so a later DoInit tries again.
        std::fprintf(stderr, "%s: %s\n", pageName_.c_str(), builder.GetLastError().c_str());
        return;
    }
    root_ = Add(std::move(content));
    shell::ControlLookup lookup(*root_);
    BindList(lookup.Find<kit::CControlUI>(macroList_, "Control"));
    steps_.Bind(lookup);
    editContainer_ = lookup.Find<kit::CControlUI>(Named("marco_edit_container"), "Control");
    stepsHint_ = lookup.FindOptional<kit::CControlUI>(Named("macro_steps_hint"), "Control");
    // Missing controls found through Find are reported under the page name.
    lookup.ReportMissing(pageName_);
    AddRoutes();
    // The first showing has no macro chosen.
    Show(std::nullopt);
}

void MacroManagerPage::AddRoutes() {
    using kit::TNotifyUI;
    auto on = [this](std::string_view type, std::string_view sender,
                     void (MacroManagerPage::*handler)()) {
        // Each route ignores the message and its int and just calls the member handler.
        router_.Add(type, sender, [this, handler](TNotifyUI&, int) { (this->*handler)(); });
    };
    on("menu_Name_New_File", macroList_, &MacroManagerPage::OnNewFile);
    on("menu_Name_New", macroList_, &MacroManagerPage::OnNewMacro);
    on(kit::DUI_MSGTYPE_CLICK, Named("AddMarcoButton"), &MacroManagerPage::OnNewMacro);
    on("menu_Name_ChangeName", macroList_, &MacroManagerPage::OnRename);
    on("menu_Name_Delete", macroList_, &MacroManagerPage::OnDelete);
    on(kit::DUI_MSGTYPE_CLICK, Named("DeleteMarcoButton"), &MacroManagerPage::OnDelete);
    on("menu_Name_Export", macroList_, &MacroManagerPage::OnExport);
    on("menu_Name_Import", macroList_, &MacroManagerPage::OnImport);
    on("menu_Name_Export_Single", macroList_, &MacroManagerPage::OnExportSingle);
    on("menu_Name_Import_Single", macroList_, &MacroManagerPage::OnImportSingle);
    on(kit::DUI_MSGTYPE_ITEMSELECT, macroList_, &MacroManagerPage::OnSelected);
    router_.Add("Update_Macro_Name", "", [this](TNotifyUI&, int) { Refresh(); });
    // Both lists open the context menu; ShowMenu tells them apart by name.
    router_.Add(kit::DUI_MSGTYPE_MENU, macroList_,
                [this](TNotifyUI& msg, int) { ShowMenu(msg.pSender); });
    router_.Add(kit::DUI_MSGTYPE_MENU, stepList_,
                [this](TNotifyUI& msg, int) { ShowMenu(msg.pSender); });
    steps_.AddRoutes(router_);
}

void MacroManagerPage::Notify(kit::TNotifyUI& msg) {
    // The main window's notifications reach every page: only ours are routed.
    if (msg.pSender && root_ && msg.pSender != root_) {
        bool ours = false;
        // This walks up the parents; a sender anywhere inside the page's root counts as ours.
        for (kit::CControlUI* c = msg.pSender; c && !ours; c = c->GetParent()) ours = c == root_;
        if (!ours) return;
    }
    // What our own commands change is shown by the command itself.
    const bool wasBusy = std::exchange(busy_, true);
    // busy_ stays set for the whole dispatch, so the library's notices about our own commands are
    // ignored; each command calls Show itself.
    router_.Dispatch(msg);
    busy_ = wasBusy;
}

void MacroManagerPage::OnLibraryChanged() {
    // Another page changed the lists: ours may name files and places that
    // are gone or moved, so they are shown again with the same macro chosen.
    if (busy_ || !root_) return;
    // Recall finds the macro by name, and the macro may now be in another file or at another
    // index.
    Show(Recall());
}

void MacroManagerPage::Remember() {
    // The choice is cleared first, so with nothing chosen, Recall later gives nothing.
    chosen_ = {};
    const auto at = Selected();
    if (!at) return;
    chosen_.file = at->file;
    // For a file node only the file is kept. For a macro its name is kept too, since its index can
    // shift.
    if (const MacroEntry* macro = at->macro >= 0 ? MacroAt(*at) : nullptr)
        chosen_.macro = macro->name;
}

std::optional<MacroManagerPage::Selection> MacroManagerPage::Recall() const {
    // Recall tries the macro by name first, then the file if the folder still has it, and
    // otherwise gives no choice.
    if (!chosen_.macro.empty())
        if (auto at = FindMacro(chosen_.macro)) return at;
    if (HasFiles() && !chosen_.file.empty() && library_.File(chosen_.file))
        return Selection{chosen_.file, -1};
    return std::nullopt;
}

kit::WindowHandle MacroManagerPage::Owner() const {
    // Without a manager, the dialogs get no owner window.
    return m_manager ? m_manager->GetPaintWindow() : kit::WindowHandle::None;
}

void MacroManagerPage::ShowMenu(kit::CControlUI* owner) {
    // No menu opens at all during a recording.
    if (!owner || steps_.IsRecording()) return;
    const bool steps = owner->GetName() == stepList_;
    // A step menu with no step chosen would offer nothing.
    if (steps && steps_.SelectedRow() < 0) return;
    // The menu opens at the cursor and asks Applies about each item.
    const kit::UiPoint at = kit::CPaintManagerUI::GetCursorPos();
    shell::CMenuWndEx::Show(owner, at.x, at.y,
                            [this](std::string_view item) { return Applies(item); });
}

bool MacroManagerPage::Applies(std::string_view command) const {
    const auto at = Selected();
    const bool macro = at && at->macro >= 0;
    // New needs a target file: a chosen node, or a folder of at most one file. OnNewMacro makes a
    // file when the folder is empty.
    if (command == "menu_Name_New") return !HasFiles() || at || library_.Folder().size() <= 1;
    if (command == "menu_Name_ChangeName" || command == "menu_Name_Delete") return at.has_value();
    if (command == "menu_Name_New_File" || command == "menu_Name_Import") return HasFiles();
    if (command == "menu_Name_Export")
        return HasFiles() ? at.has_value() : !library_.Flat().empty();
    if (command == "menu_Name_Export_Single") return macro;
    if (command == "menu_Name_Import_Single") return !HasFiles() || at;
    if (command == "menu_Content_Edit" || command == "menu_Content_Delete")
        return steps_.SelectedRow() >= 0;
    // Items not named here are always offered.
    return true;
}

bool MacroManagerPage::Ask(int mode, StepEditorAnswer& answer) {
    if (!services_.askStep) return false;
    // The editing controls are out of reach while the question is open.
    if (editContainer_) editContainer_->SetVisible(false);
    const bool answered = services_.askStep(Owner(), mode, answer);
    if (editContainer_) editContainer_->SetVisible(true);
    return answered;
}

void MacroManagerPage::Report(MacroResult result, bool file, const char* done) {
    if (result == MacroResult::Ok) {
        // Success shows a toast only when a message key was given. A failure shows the message
        // that MessageOfResult picks, if it picks one, with file and macro told apart.
        if (done && services_.toast) services_.toast(Owner(), shell::Localisation::LookUp(done));
        return;
    }
    const char* key = MessageOfResult(result, file);
    if (key && services_.inform) services_.inform(Owner(), shell::Localisation::LookUp(key));
}

std::optional<std::string> MacroManagerPage::ChooseFile(bool save, std::string_view titleKey) {
    // With no dialog service there is no path, so the command does nothing.
    if (!services_.dialogs) return std::nullopt;
    platform::FileDialogOptions options;
    options.title = shell::Localisation::LookUp(std::string(titleKey));
    options.filterName = shell::Localisation::LookUp(std::string(kFileFilterName));
    options.pattern = "*.hex";
    options.defaultSuffix = "hex";
    return save ? services_.dialogs->saveFile(options) : services_.dialogs->openFile(options);
}

const MacroEntry* MacroManagerPage::SelectedMacro() const {
    const auto at = Selected();
    // Only a macro node (index 0 or more) that still exists gives an entry.
    return at && at->macro >= 0 ? MacroAt(*at) : nullptr;
}

// ---- Commands ---------------------------------------------------------------

void MacroManagerPage::Show(const std::optional<Selection>& selection) {
    ShowMacros(selection);
    // Show always runs OnSelected, so the remembered choice and the step list follow the new
    // selection.
    OnSelected();
}

void MacroManagerPage::OnSelected() {
    Remember();
    steps_.LoadSteps();
    // The hint shows while no macro is chosen.
    if (stepsHint_) stepsHint_->SetVisible(SelectedMacro() == nullptr);
}

void MacroManagerPage::OnNewFile() {
    if (!HasFiles()) return;
    StepEditorAnswer answer;
    if (!Ask(kStepEditorName, answer)) return;
    const std::u16string name = FromUtf8(answer.text);
    const MacroResult result = library_.NewFile(name);
    Report(result, true);
    // The new file is chosen, with no macro in it selected.
    if (result == MacroResult::Ok) Show(Selection{name, -1});
}

void MacroManagerPage::OnNewMacro() {
    auto at = Selected();
    // In the folder a new macro goes into the chosen file, or the only one.
    if (HasFiles() && !at && library_.Folder().size() == 1)
        at = Selection{MacroLibrary::BaseName(library_.Folder().begin()->first), -1};
    // With several files and none chosen, which one is meant is unknown; an
    // empty folder gets a file named after its first macro.
    const bool newFile = HasFiles() && !at && library_.Folder().empty();
    // With several files and none chosen, the result is NotFound, and no name is asked for.
    if (HasFiles() && !at && !newFile) return Report(MacroResult::NotFound);
    StepEditorAnswer answer;
    if (!Ask(kStepEditorName, answer)) return;
    const std::u16string name = FromUtf8(answer.text);
    if (newFile) {
        // The file takes the macro's name: in an empty folder, "Fire" makes file "Fire" holding
        // macro "Fire". If the file cannot be made, no macro is made either.
        const MacroResult made = library_.NewFile(name);
        if (made != MacroResult::Ok) return Report(made, true);
        at = Selection{name, -1};
    }
    const MacroResult result = NewMacro(at, name);
    Report(result);
    // The new macro is found by name to learn its file and index.
    if (result == MacroResult::Ok) Show(FindMacro(name));
}

void MacroManagerPage::OnRename() {
    const auto at = Selected();
    if (!at) return Report(MacroResult::NotFound);
    StepEditorAnswer answer;
    const MacroEntry* macro = at->macro >= 0 ? MacroAt(*at) : nullptr;
    // The question starts with the current name of the macro or of the file.
    answer.text = macro ? ToUtf8(macro->name) : ToUtf8(at->file);
    if (!Ask(kStepEditorRename, answer)) return;
    const std::u16string name = FromUtf8(answer.text);
    const MacroResult result = Rename(*at, name);
    // The message speaks of a file when a file node was renamed.
    Report(result, at->macro < 0);
    if (result != MacroResult::Ok) return;
    // A renamed file is chosen by its new name; a renamed macro is found again by name.
    Show(at->macro < 0 ? std::optional<Selection>(Selection{name, -1}) : FindMacro(name));
}

void MacroManagerPage::OnDelete() {
    const auto at = Selected();
    if (!at) return Report(MacroResult::NotFound);
    StepEditorAnswer answer;
    // A refused confirmation deletes nothing.
    if (!Ask(kStepEditorConfirm, answer)) return;
    const MacroResult result = Delete(*at);
    Report(result, at->macro < 0);
    // After a delete, nothing is chosen.
    if (result == MacroResult::Ok) Show(std::nullopt);
}

void MacroManagerPage::OnExport() {
    const auto at = Selected();
    if (HasFiles() && !at) return Report(MacroResult::NotFound);
    const auto path = ChooseFile(true, "*321");
    if (!path) return;
    // In the flat view `at` may be empty; Export then writes the flat list.
    Report(Export(at, *path), true, mouse::confirmation::kMacrosExported);
}

void MacroManagerPage::OnImport() {
    if (!HasFiles()) return;
    const auto path = ChooseFile(false, "*322");
    if (!path) return;
    const MacroResult result = library_.ImportFile(*path);
    Report(result, true, mouse::confirmation::kMacrosImported);
    // The imported file is not chosen; the previous choice is shown again.
    if (result == MacroResult::Ok) Show(Selected());
}

void MacroManagerPage::OnExportSingle() {
    const auto at = Selected();
    if (!at || at->macro < 0) return Report(MacroResult::NotFound);
    const auto path = ChooseFile(true, "*323");
    if (!path) return;
    Report(ExportSingle(*at, *path), false, mouse::confirmation::kMacrosExported);
}

void MacroManagerPage::OnImportSingle() {
    const auto at = Selected();
    if (HasFiles() && !at) return Report(MacroResult::NotFound);
    const auto path = ChooseFile(false, "*324");
    if (!path) return;
    const MacroResult result = ImportSingle(at, *path);
    Report(result, false, mouse::confirmation::kMacrosImported);
    // `at` still points at the same node, since importing appends and earlier indexes do not
    // change.
    if (result == MacroResult::Ok) Show(at);
}

// ---- The library in this page's view ------------------------------------------

const MacroList* MacroManagerPage::ListOf(const std::u16string& file) const {
    // In the flat view every selection refers to the flat list, whatever its file.
    return folderView_ ? library_.File(file) : &library_.Flat();
}

std::optional<MacroManagerPage::Selection> MacroManagerPage::FindMacro(
    std::u16string_view name) const {
    // In the folder view the file is found first from the macro's name.
    const std::u16string file = folderView_ ? library_.FileOfMacro(name) : std::u16string();
    const MacroList* macros = ListOf(file);
    if (!macros) return std::nullopt;
    for (std::size_t k = 0; k < macros->size(); ++k)
        if ((*macros)[k] && (*macros)[k]->name == name) return Selection{file, static_cast<int>(k)};
    return std::nullopt;
}

const MacroEntry* MacroManagerPage::MacroAt(const Selection& selection) const {
    const MacroList* macros = ListOf(selection.file);
    // An index that is out of range, such as after a delete on another page, gives null.
    if (!macros || selection.macro < 0 || selection.macro >= static_cast<int>(macros->size()))
        return nullptr;
    return (*macros)[static_cast<std::size_t>(selection.macro)].get();
}

MacroResult MacroManagerPage::NewMacro(const std::optional<Selection>& at,
                                       std::u16string_view name) {
    if (!folderView_) return library_.NewFlatMacro(name);
    return at ? library_.NewMacro(at->file, name) : MacroResult::NotFound;
}

MacroResult MacroManagerPage::Rename(const Selection& at, std::u16string_view name) {
    // A file node's -1 turns into a huge index. The flat view's library call then reports
    // NotFound, and in the folder view it is used only when macro is 0 or more.
    const auto index = static_cast<std::size_t>(at.macro);
    if (!folderView_) return library_.RenameFlatMacro(index, name);
    return at.macro < 0 ? library_.RenameFile(at.file, name)
                        : library_.RenameMacro(at.file, index, name);
}

MacroResult MacroManagerPage::Delete(const Selection& at) {
    const auto index = static_cast<std::size_t>(at.macro);
    if (!folderView_) return library_.DeleteFlatMacro(index);
    return at.macro < 0 ? library_.DeleteFile(at.file) : library_.DeleteMacro(at.file, index);
}

MacroResult MacroManagerPage::SetEvents(const Selection& at, std::vector<std::uint8_t> events) {
    // A file node has no events to set.
    if (at.macro < 0) return MacroResult::NotFound;
    const auto index = static_cast<std::size_t>(at.macro);
    return folderView_ ? library_.SetEvents(at.file, index, std::move(events))
                       : library_.SetFlatEvents(index, std::move(events));
}

MacroResult MacroManagerPage::Export(const std::optional<Selection>& at, const std::string& path) {
    if (!folderView_) return library_.ExportFlat(path);
    return at ? library_.ExportFile(at->file, path) : MacroResult::NotFound;
}

MacroResult MacroManagerPage::ExportSingle(const Selection& at, const std::string& path) {
    // The index is valid as a macro, since OnExportSingle has already checked that macro is 0 or
    // more.
    const auto index = static_cast<std::size_t>(at.macro);
    return folderView_ ? library_.ExportSingle(at.file, index, path)
                       : library_.ExportFlatSingle(index, path);
}

MacroResult MacroManagerPage::ImportSingle(const std::optional<Selection>& at,
                                           const std::string& path) {
    // A flat import needs no selection.
    if (!folderView_) return library_.ImportFlatSingle(path);
    return at ? library_.ImportSingle(at->file, path) : MacroResult::NotFound;
}

}  // namespace key_macro
