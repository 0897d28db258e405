#pragma once
// What the macro folder page and the flat macro page share: the layout with
// its macro list on the left and the step panel on the right, the pop-up
// menus, and every command of the macro list (new, rename, delete, export,
// import), which asks the user through the step editor and the file
// dialogs, calls the macro library and tells the user what it refused. The
// two pages differ only in how their list shows and addresses the macros.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "key_macro/macro_library.h"
#include "key_macro/macro_page_services.h"
#include "key_macro/macro_step_panel.h"
#include "kit/ui_lib.h"
#include "shell/notify_router.h"

namespace key_macro {

class MacroManagerPage : public kit::CContainerUI,
                         public kit::INotifyUI,
                         public kit::IDialogBuilderCallback {
  public:
    ~MacroManagerPage() override;
    MacroManagerPage(const MacroManagerPage&) = delete;
    MacroManagerPage& operator=(const MacroManagerPage&) = delete;

    // Lists the library's macros again, keeping the chosen one by its name
    // (a change the library makes does this by itself).
    void Refresh() { Show(Recall()); }

    // Whether a pop-up menu command has something to act on now; the menus
    // offer only those.
    bool Applies(std::string_view command) const;

    MacroStepPanel& StepPanel() { return steps_; }
    MacroLibrary& Library() { return library_; }

    // kit
    void DoInit() override;
    void Notify(kit::TNotifyUI& msg) override;
    std::unique_ptr<kit::CControlUI> CreateControl(std::string_view className) override;

  protected:
    // A place in the macro list: a file (macro -1) or a macro in it; the flat
    // page has no files.
    struct Selection {
        std::u16string file;
        int macro = -1;
        bool operator==(const Selection&) const = default;
    };

    // `folderView`: the macros live in the folder's files, else in the flat
    // file. The Quoll layout's controls are named "..._<suffix>" on this page.
    MacroManagerPage(MacroLibrary& library, MacroPageServices services, std::string_view layoutFile,
                     std::string_view pageName, bool folderView, std::string_view suffix);

    const std::string& Suffix() const { return suffix_; }
    // A control's name on this page: `stem` with the family's suffix.
    std::string Named(std::string_view stem) const;

    // The list the layout gave, bound once built.
    virtual void BindList(kit::CControlUI* list) = 0;
    virtual std::optional<Selection> Selected() const = 0;
    // Shows the macros again with `selection` chosen (nothing when none).
    virtual void ShowMacros(const std::optional<Selection>& selection) = 0;
    // Where the macro of that name is now.
    std::optional<Selection> FindMacro(std::u16string_view name) const;
    // The macro list of a file (the flat list in the flat view); nullptr when none.
    const MacroList* ListOf(const std::u16string& file) const;
    const MacroEntry* MacroAt(const Selection& selection) const;

    bool HasFiles() const { return folderView_; }
    // Tells the user why a command was refused; for Ok, the confirmation
    // `done` (a language key) when the command has one.
    void Report(MacroResult result, bool file = false, const char* done = nullptr);
    kit::WindowHandle Owner() const;

    MacroLibrary& library_;

  private:
    // Where the chosen item is, by name, so it is found again after a
    // change made elsewhere has moved it.
    struct Chosen {
        std::u16string file;
        std::u16string macro;
    };
    void OnLibraryChanged();
    void Remember();
    std::optional<Selection> Recall() const;

    void AddRoutes();
    void ShowMenu(kit::CControlUI* owner);
    // The step editor with the editing controls hidden; false when cancelled.
    bool Ask(int mode, StepEditorAnswer& answer);
    std::optional<std::string> ChooseFile(bool save, std::string_view titleKey);

    void OnNewFile();
    void OnNewMacro();
    void OnRename();
    void OnDelete();
    void OnExport();
    void OnImport();
    void OnExportSingle();
    void OnImportSingle();
    // The list shown again with `selection` chosen, and its steps.
    void Show(const std::optional<Selection>& selection);
    void OnSelected();
    const MacroEntry* SelectedMacro() const;

    // The library's commands on a place in the list, in the page's view.
    MacroResult NewMacro(const std::optional<Selection>& at, std::u16string_view name);
    MacroResult Rename(const Selection& at, std::u16string_view name);
    MacroResult Delete(const Selection& at);
    MacroResult SetEvents(const Selection& at, std::vector<std::uint8_t> events);
    MacroResult Export(const std::optional<Selection>& at, const std::string& path);
    MacroResult ExportSingle(const Selection& at, const std::string& path);
    MacroResult ImportSingle(const std::optional<Selection>& at, const std::string& path);

    const std::string suffix_;
    MacroPageServices services_;
    bool folderView_;
    std::string layoutFile_;
    std::string pageName_;
    const std::string macroList_;
    const std::string stepList_;
    shell::NotifyRouter router_;
    MacroStepPanel steps_;
    kit::CControlUI* root_ = nullptr;
    kit::CControlUI* editContainer_ = nullptr;
    kit::CControlUI* stepsHint_ = nullptr;
    bool listening_ = false;
    // Set while one of our own commands runs.
    bool busy_ = false;
    Chosen chosen_;
    int listener_;
};

}  // namespace key_macro
