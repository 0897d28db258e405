/*
 * Hosts one macro page, either the folder page or the flat page, in a popup window of its own over
 * a fresh temporary folder, and routes every outside service the page calls through
 * test-controlled state. Services() binds the step editor to a queue of scripted answers and the
 * clock to now_. It also collects messages and toasts into vectors and forwards recording to
 * startSource_. A test queues answers with Answer or Cancel before sending the command that asks
 * for them. It then checks the page through Control, Choose and StepTexts, and checks the disk
 * through OnDisk.
 */
#pragma once
// The macro folder page and the flat macro page, each in a window of its own
// on a temporary macro folder. The step editor and the file dialogs are
// stand-ins that answer from a script.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>

#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_library.h"
#include "key_macro/marco_manager_file_quoll.h"
#include "key_macro/marco_manager_folder_quoll.h"
#include "key_macro/step_editor_rules.h"
#include "shell/localisation.h"
#include "shell_test_support.h"

namespace key_macro::test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// "Fire": repeat 5 times; press A; 50 ms; release A.
inline const Bytes kFireEvents = {0xFD, 0x05, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00};

// A window that holds one macro page, as the Quoll page's tab would.
class PageWindow : public kit::WindowImplBase {
  public:
    // make_ is not called here but in InitWindow, so the page is built while the window is being
    // created and its controls live in this window's paint manager.
    explicit PageWindow(std::function<std::unique_ptr<MacroManagerPage>()> make) : make_(std::move(make)) {}
    MacroManagerPage* page = nullptr;

  protected:
    std::string GetWindowClassName() const override { return "MacroPageHost"; }
    std::string GetSkinFolder() override { return {}; }
    std::string GetSkinFile() override { return "XML\\MessageBox.xml"; }
    // Empties the skin's root and puts the page there; root owns the page, and page keeps a raw
    // pointer that stays valid while the window lives.
    void InitWindow() override {
        auto* root = dynamic_cast<kit::CContainerUI*>(m_pm.GetRoot());
        root->RemoveAll();
        auto made = make_();
        page = made.get();
        root->Add(std::move(made));
        m_pm.SetInitSize(1100, 640);
        ResizeClient(1100, 640);
    }

  private:
    std::function<std::unique_ptr<MacroManagerPage>()> make_;
};

// Each dialog returns whatever the test last put in openPath or savePath, an empty optional until
// then, and ignores the options it is given.
class ScriptedDialogs : public platform::FileDialogs {
  public:
    std::optional<std::string> openPath, savePath;
    std::optional<std::string> openFile(const platform::FileDialogOptions&) override { return openPath; }
    std::optional<std::string> saveFile(const platform::FileDialogOptions&) override { return savePath; }
};

class MacroPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        // The process id and the test name keep concurrent runs and different tests from sharing
        // or deleting each other's folder.
        root_ = fs::temp_directory_path() /
                ("macro-pages-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything a crashed earlier run left under the same name, so each test starts with
        // an empty MacroMouseQuollData.
        fs::remove_all(root_);
        fs::create_directories(root_ / "MacroMouseQuollData");
        library_.SetRoot(root_.string());
    }
    void TearDown() override {
        // The window is closed and events are pumped until its handle is no longer a window, so
        // the page is gone before its folder is removed.
        if (window_) {
            const kit::WindowHandle handle = window_->GetHWND();
            window_->Close();
            shell::test::PumpUntil([&] { return !kit::IsWindow(handle); });
        }
        fs::remove_all(root_);
    }

    MacroPageServices Services() {
        MacroPageServices services;
        // Every question is logged in asked_ first. An empty queue is a test failure, and a queued
        // nullopt answers as a cancel. Otherwise the answer the page filled in is saved to opened_
        // before it is overwritten, which is why that push must come first.
        services.askStep = [this](kit::WindowHandle, int mode, StepEditorAnswer& answer) {
            asked_.push_back(mode);
            if (answers_.empty()) {
                ADD_FAILURE() << "no answer scripted for mode " << mode;
                return false;
            }
            const std::optional<StepEditorAnswer> next = answers_.front();
            answers_.pop_front();
            if (!next) return false;
            opened_.push_back(answer);
            answer = *next;
            return true;
        };
        services.inform = [this](kit::WindowHandle, const std::string& text) { messages_.push_back(text); };
        services.toast = [this](kit::WindowHandle, const std::string& text) { toasts_.push_back(text); };
        services.dialogs = &dialogs_;
        // The page reads time only from now_, so tests move time by adding to now_.
        services.clock = [this] { return now_; };
        // Goes through startSource_ at call time, so a test may replace startSource_ after
        // Services() has run.
        services.startRecordingSource = [this](const platform::InputRecordingSource::Sink& sink) {
            return startSource_(sink);
        };
        return services;
    }

    // ASSERT_* in a void function returns early, so a failed Create leaves window_ set but page
    // null, and TearDown still closes it.
    template <class Page>
    void Open() {
        window_ = new PageWindow([this] { return std::make_unique<Page>(Services(), library_); });
        ASSERT_NE(window_->Create(kit::WindowHandle::None, "MacroPageHost", kit::WS_POPUP, 0), kit::WindowHandle::None);
        window_->ShowWindow(true, false);
        ASSERT_NE(window_->page, nullptr);
    }

    kit::CPaintManagerUI& Pm() const { return window_->GetPaintManager(); }
    template <class T = kit::CControlUI>
    T* Control(std::string_view name) const {
        auto* control = dynamic_cast<T*>(Pm().FindControl(name));
        if (!control) ADD_FAILURE() << name << " missing";
        return control;
    }
    kit::CListUI* List() const { return Control<kit::CListUI>("Marco_Info_list_Quoll"); }
    kit::CListUI* Steps() const { return Control<kit::CListUI>("Marco_Content_list_Quoll"); }
    // With no sender the notification comes from the macro list, which is where the name menu
    // commands arrive.
    void Command(std::string_view type, std::string_view sender = "Marco_Info_list_Quoll") {
        Pm().SendNotify(Control(sender), type);
    }
    void Click(std::string_view name) { Command(kit::DUI_MSGTYPE_CLICK, name); }
    // choice -1 and value 0 are the defaults for answers that only carry text.
    void Answer(std::string text, std::string text2 = {}, int value = 0, int choice = -1) {
        answers_.push_back(StepEditorAnswer{std::move(text), std::move(text2), value, choice});
    }
    void Cancel() { answers_.push_back(std::nullopt); }

    // Chooses the row whose text is `text` in the macro list, as a click would.
    void Choose(std::string_view text) {
        kit::CListUI* list = List();
        // Only rows that already exist are searched first; every tree node then builds its
        // children and the search runs once more.
        if (!ChooseShown(list, text)) {
            // The macros of a file never opened have no rows yet.
            for (int i = 0; i < list->GetCount(); ++i)
                if (auto* node = static_cast<kit::CTreeNodeUI*>(list->GetItemAt(i)->GetInterface("TreeNode")))
                    node->MakeChildren();
            if (!ChooseShown(list, text)) ADD_FAILURE() << text << " not in the list";
        }
    }
    // The first row whose tree text, or plain text for non-tree rows, equals text is selected. The
    // parent file is expanded first, and events are pumped until the list reports that row as
    // current. If no row matches, it returns false and selects nothing.
    bool ChooseShown(kit::CListUI* list, std::string_view text) {
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = list->GetItemAt(i);
            const std::string shown = row->GetInterface("TreeNode")
                                          ? static_cast<kit::CTreeNodeUI*>(row->GetInterface("TreeNode"))->GetItemText()
                                          : row->GetText();
            if (shown == text) {
                // A macro of a folded file is reached by opening the file first.
                if (auto* node = static_cast<kit::CTreeNodeUI*>(row->GetInterface("TreeNode")))
                    if (kit::CTreeNodeUI* file = node->GetParentNode()) file->SetExpanded(true);
                list->SelectItem(i, false, true);
                shell::test::PumpUntil([&] { return list->GetCurSel() == i; });
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> StepTexts() const {
        std::vector<std::string> texts;
        kit::CListUI* steps = Steps();
        for (int i = 0; i < steps->GetCount(); ++i)
            texts.push_back(static_cast<MacroStepRowUI*>(steps->GetItemAt(i))->PlainText());
        return texts;
    }
    // The events of macro `name` as its file on disk holds them.
    std::optional<Bytes> OnDisk(const fs::path& file, std::u16string_view name) const {
        // Gives nullopt both when the file cannot be read and when no macro has that name; with
        // duplicate names the first one counts.
        const auto macros = ReadMacroFile(file.string());
        if (!macros) return std::nullopt;
        for (const MacroEntryPtr& macro : *macros)
            if (macro->name == name) return macro->events;
        return std::nullopt;
    }
    // Folder files are "<base>.hex" inside MacroMouseQuollData, the folder SetUp creates and the
    // library is rooted above.
    fs::path FolderFile(std::string_view base) const { return root_ / "MacroMouseQuollData" / (std::string(base) + ".hex"); }
    // Turns a language key such as "*824" into the shown text, so message checks match whatever
    // the current language says.
    static std::string Text(const char* key) { return shell::Localisation::LookUp(key); }

    void WriteFolderFile(std::string_view base, MacroList macros) {
        ASSERT_TRUE(WriteMacroFile(macros, FolderFile(base).string()));
    }

    fs::path root_;
    MacroLibrary library_;
    ScriptedDialogs dialogs_;
    PageWindow* window_ = nullptr;
    // Consumed front first, one entry per askStep call; a nullopt entry makes that question answer
    // as cancelled.
    std::deque<std::optional<StepEditorAnswer>> answers_;
    std::vector<int> asked_;
    std::vector<StepEditorAnswer> opened_;  // what each answered question opened with
    std::vector<std::string> messages_;
    std::vector<std::string> toasts_;  // short confirmations shown
    // Starts above zero so tests can add elapsed milliseconds without the clock ever reading zero.
    std::uint64_t now_ = 10000;
    // Where recordings hear input beyond the page's window.
    MacroRecordingHooks::SourceStarter startSource_ = platform::startRecordingSource;
};

// The two files are written before LoadMacroFolder and loaded before Open, so the page first shows
// Guns with Fire and Run, and Work with Copy.
class FolderPageTest : public MacroPageTest {
  protected:
    void SetUp() override {
        MacroPageTest::SetUp();
        WriteFolderFile("Guns", {MakeMacroEntry(u"Fire", kFireEvents), MakeMacroEntry(u"Run")});
        WriteFolderFile("Work", {MakeMacroEntry(u"Copy")});
        library_.LoadMacroFolder();
        Open<MarcoMangerFolder_Quoll>();
    }
};

}  // namespace key_macro::test
