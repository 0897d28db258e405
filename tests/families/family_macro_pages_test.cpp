// The macro section of every mouse family: the factory's pages under each
// family's suffix, and the Tarsel and Vimbra pages' sections in the program's
// window (offscreen) on a simulated Tarsel mouse, sharing the program's one
// macro library on a temporary macro folder. Commands go in as the user's
// notifications give them; the step editor is a stand-in answering from a
// script.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>

#include "families/dialog_mouse_tarsel_setting.h"
#include "families/dialog_mouse_vimbra_setting.h"
#include "families/mirror_key_edit.h"
#include "key_edit_driver.h"
#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_library.h"
#include "key_macro/macro_page_factory.h"
#include "key_macro/step_editor_rules.h"
#include "page_test_doubles.h"
#include "platform/device_interface_notifier.h"
#include "shell/localisation.h"
#include "shell/main_frame.h"
#include "shell_test_support.h"

namespace families::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using key_macro::MacroList;
using key_macro::MakeMacroEntry;
using Bytes = std::vector<std::uint8_t>;

// Press and release of A.
const Bytes kTap = {0x82, 0x04, 0x02, 0x04, 0xFC, 0x00};

// The program's macro library on a fresh folder, and a step editor that
// answers from a script.
class MacroFolderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        fs::create_directories(Folder());
        key_macro::MacroLibrary::Instance().SetRoot(temp_.path());
    }

    fs::path Folder() const { return fs::path(temp_.path()) / "MacroMouseQuollData"; }
    fs::path FolderFile(std::string_view base) const {
        return Folder() / (std::string(base) + ".hex");
    }
    std::optional<MacroList> OnDisk(std::string_view base) const {
        return key_macro::ReadMacroFile(FolderFile(base).string());
    }
    static std::vector<std::u16string> Names(const MacroList& macros) {
        std::vector<std::u16string> names;
        for (const auto& macro : macros) names.push_back(macro->name);
        return names;
    }

    std::function<bool(kit::WindowHandle, int, key_macro::StepEditorAnswer&)> AskStep() {
        return [this](kit::WindowHandle, int, key_macro::StepEditorAnswer& answer) {
            if (answers_.empty()) {
                ADD_FAILURE() << "no answer scripted";
                return false;
            }
            answer.text = answers_.front();
            answers_.pop_front();
            return true;
        };
    }
    void Answer(std::string text = {}) { answers_.push_back(std::move(text)); }

    platform::test::TempFolder temp_;
    std::deque<std::string> answers_;
    std::vector<std::string> messages_;
};

// ---- The shared library ---------------------------------------------------------

using SharedLibraryTest = MacroFolderFixture;

// Every page asks for the files when it is built: the disk is read once per
// root, and each page hears of every change that took, never of a refusal.
TEST_F(SharedLibraryTest, ReadsOncePerRootAndTellsEachChange) {
    ASSERT_TRUE(
        key_macro::WriteMacroFile({MakeMacroEntry(u"Fire", kTap)}, FolderFile("Guns").string()));
    key_macro::MacroLibrary library(temp_.path());
    int told = 0, toldToo = 0;
    const int first = library.Listen([&] { ++told; });
    library.Listen([&] { ++toldToo; });
    library.EnsureLoaded();
    ASSERT_NE(library.File(u"Guns"), nullptr);
    EXPECT_EQ(told, 2) << "folder and flat file";

    ASSERT_TRUE(key_macro::WriteMacroFile({}, FolderFile("Late").string()));
    library.EnsureLoaded();
    EXPECT_EQ(library.File(u"Late"), nullptr) << "read once";
    EXPECT_EQ(told, 2);

    EXPECT_EQ(library.NewMacro(u"Guns", u"Fire"), key_macro::MacroResult::Duplicate);
    EXPECT_EQ(told, 2) << "a refused command changes nothing";
    EXPECT_EQ(library.NewMacro(u"Guns", u"Run"), key_macro::MacroResult::Ok);
    EXPECT_EQ(library.DeleteFile(u"Guns"), key_macro::MacroResult::Ok);
    EXPECT_EQ(told, 4);
    library.StopListening(first);
    EXPECT_EQ(library.NewFlatMacro(u"Walk"), key_macro::MacroResult::Ok);
    EXPECT_EQ(told, 4);
    EXPECT_EQ(toldToo, 5);

    // A root set again is read again when next needed.
    library.SetRoot(temp_.path());
    library.EnsureLoaded();
    EXPECT_NE(library.File(u"Late"), nullptr);
}

// ---- The factory -------------------------------------------------------------

// A window holding every page it is given, side by side, as a main window
// holds every family's page at once.
class PagesWindow : public kit::WindowImplBase {
  public:
    explicit PagesWindow(std::vector<std::unique_ptr<key_macro::MacroManagerPage>> pages)
        : pages_(std::move(pages)) {}

  protected:
    std::string GetWindowClassName() const override { return "MacroPagesHost"; }
    std::string GetSkinFolder() override { return {}; }
    std::string GetSkinFile() override { return "XML\\MessageBox.xml"; }
    void InitWindow() override {
        auto* root = dynamic_cast<kit::CContainerUI*>(m_pm.GetRoot());
        root->RemoveAll();
        for (auto& page : pages_) root->Add(std::move(page));
    }

  private:
    std::vector<std::unique_ptr<key_macro::MacroManagerPage>> pages_;
};

using FactoryTest = MacroFolderFixture;

TEST_F(FactoryTest, EachFamilysPagesCarryItsSuffixAndOtherNamesGiveNothing) {
    ASSERT_TRUE(
        key_macro::WriteMacroFile({MakeMacroEntry(u"Fire", kTap)}, FolderFile("Guns").string()));
    const std::vector<std::string> suffixes = {"Quoll", "Tarsel", "Vimbra", "Corvix_Driver"};
    std::vector<std::unique_ptr<key_macro::MacroManagerPage>> pages;
    for (const std::string& suffix : suffixes) {
        SCOPED_TRACE(suffix);
        for (const std::string kind : {"MacroSettingFolderPage_", "MacroSettingFilePage_"}) {
            key_macro::MacroPageServices services;
            services.askStep = AskStep();
            auto page = key_macro::CreateMacroPage(kind + suffix, suffix, std::move(services));
            ASSERT_NE(page, nullptr) << kind;
            EXPECT_EQ(page->GetClass(), kind + suffix);
            EXPECT_EQ(key_macro::MacroLibrary::Instance().IsFolderView(),
                      kind == "MacroSettingFolderPage_")
                << "the library follows the view last made";
            pages.push_back(std::move(page));
        }
        const std::string other = suffix == "Quoll" ? "Tarsel" : "Quoll";
        for (const std::string& name :
             {"MacroSettingFolderPage_" + other, "FireMacroSettingPage_" + suffix,
              std::string("MacroSettingFolderPage"), "MacroSettingFilePage_" + suffix + "x"})
            EXPECT_EQ(key_macro::CreateMacroPage(name, suffix, {}), nullptr) << name;
    }
    EXPECT_NE(key_macro::CreateMacroPage("macrosettingfolderpage_tarsel", "Tarsel", {}), nullptr)
        << "class names compare without regard to case";
    EXPECT_EQ(key_macro::CreateMacroPage("MacroSettingFolderPage_", "", {}), nullptr);

    std::vector<key_macro::MacroManagerPage*> shown;
    for (auto& page : pages) shown.push_back(page.get());
    auto* window = new PagesWindow(std::move(pages));
    ASSERT_NE(window->Create(kit::WindowHandle::None, "MacroPagesHost", kit::WS_POPUP, 0),
              kit::WindowHandle::None);
    kit::CPaintManagerUI& pm = window->GetPaintManager();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string& suffix = suffixes[i / 2];
        SCOPED_TRACE(std::string(shown[i]->GetClass()));
        // The page's own controls: found inside it under the family's names.
        auto* page = shown[i];
        for (const std::string stem :
             {"Marco_Info_list_", "Marco_Content_list_", "recordButton_", "AddMarcoButton_",
              "circle_edit_", "marco_edit_container_"}) {
            kit::CControlUI* control = page->FindSubControl(stem + suffix);
            EXPECT_NE(control, nullptr) << stem + suffix;
            if (suffix != "Quoll") {
                EXPECT_EQ(page->FindSubControl(stem + "Quoll"), nullptr) << stem;
            }
        }
        // The folder, read once for all pages, shows on each of them.
        if (i % 2 == 0) {
            auto* tree =
                dynamic_cast<kit::CTreeViewUI*>(page->FindSubControl("Marco_Info_list_" + suffix));
            ASSERT_NE(tree, nullptr);
            bool guns = false;
            for (int n = 0; n < tree->GetCount(); ++n)
                guns = guns || tree->GetNode(n)->GetItemText() == "Guns";
            EXPECT_TRUE(guns);
        }
    }
    // A command reaches only the page whose control sent it.
    Answer("Walk");
    pm.SendNotify(shown[3]->FindSubControl("AddMarcoButton_Tarsel"), kit::DUI_MSGTYPE_CLICK);
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(Names(key_macro::MacroLibrary::Instance().Flat()),
              std::vector<std::u16string>{u"Walk"});

    const kit::WindowHandle handle = window->GetHWND();
    window->Close();
    shell::test::PumpUntil([&] { return !kit::IsWindow(handle); });
}

// ---- Two family pages in the program's window -----------------------------------

class FamilyMacroSectionTest : public MacroFolderFixture {
  protected:
    void TearDown() override { CloseMainWindow(frame_); }

    // The Tarsel page on the simulated mouse and a Vimbra page without one.
    void Open(quollctl::test::VirtualQuoll& mouse) {
        const auto createPage = [this](std::string_view tag,
                                    kit::WindowHandle owner) -> std::unique_ptr<shell::DevicePage> {
            MirrorMousePage::Services services;
            services.askStep = AskStep();
            services.inform = [this](kit::WindowHandle, const std::string& text) {
                messages_.push_back(text);
            };
            services.confirm = [](kit::WindowHandle, const std::string&) { return true; };
            if (kit::EqualsNoCase(tag, "MousePageTarsel")) {
                services.editKey = [](kit::WindowHandle owner, mouse::KeySlot& slot) {
                    return EditMirrorKey(
                        owner, slot, MirrorModel::Of(shell::DeviceFamily::Tarsel),
                        mouse::MouseEntriesOf(shell::DeviceApi::Instance().tarsel()));
                };
                auto page = std::make_unique<CDialogMouseTarselSetting>(
                    owner, std::move(services), shell::DeviceApi::Instance().tarsel());
                tarsel_ = page.get();
                return page;
            }
            if (kit::EqualsNoCase(tag, "MousePageVimbra"))
                return std::make_unique<CDialogMouseVimbraSetting>(
                    owner, std::move(services), shell::DeviceApi::Instance().vimbra());
            return std::make_unique<AbsentDevice>(shell::DeviceFamily::Quoll, owner);
        };
        ASSERT_NE(OpenMainWindow(frame_, mouse.dir(), createPage), kit::WindowHandle::None);
        ASSERT_NE(tarsel_, nullptr);
        // Read and shown: the page's body is enabled once the read is shown.
        ASSERT_TRUE(shell::test::PumpUntil(
            [&] {
                kit::CControlUI* body = Pm().FindControl("device_Mouse_Tarsel_page");
                return tarsel_->IsConnected() && !frame_->IsWorkerRunning() && body &&
                       body->IsEnabled();
            },
            30s));
    }

    kit::CPaintManagerUI& Pm() const { return frame_->GetPaintManager(); }
    kit::CControlUI* Control(const std::string& name) const {
        kit::CControlUI* control = Pm().FindControl(name);
        if (!control) ADD_FAILURE() << name << " missing";
        return control;
    }
    // What a click, a menu command or a selection gives the page.
    void Send(const std::string& sender, std::string_view type) {
        if (kit::CControlUI* control = Control(sender)) Pm().SendNotify(control, type);
    }
    // Places in the device list of the main window.
    static constexpr int kTarselPage = 4;
    static constexpr int kVimbraPage = 5;
    void ShowDevicePage(int index) {
        auto* combo = dynamic_cast<kit::CComboUI*>(Control("device_combo"));
        ASSERT_NE(combo, nullptr);
        combo->SelectItem(index);
        auto* pages = dynamic_cast<kit::CTabLayoutUI*>(Control("tab_switch"));
        ASSERT_NE(pages, nullptr);
        ASSERT_TRUE(shell::test::PumpUntil([&] { return pages->GetCurSel() == index; }));
    }
    static bool ShownInTree(const kit::CControlUI* control) {
        for (; control; control = control->GetParent())
            if (!control->IsVisible()) return false;
        return true;
    }

    kit::CTreeViewUI* Tree(const std::string& suffix) const {
        return dynamic_cast<kit::CTreeViewUI*>(Control("Marco_Info_list_" + suffix));
    }
    // Every file and macro node the tree shows, macros as "file/macro".
    std::vector<std::string> Shown(const std::string& suffix) const {
        std::vector<std::string> texts;
        kit::CTreeViewUI* tree = Tree(suffix);
        for (int i = 0; tree && i < tree->GetCount(); ++i) {
            kit::CTreeNodeUI* node = tree->GetNode(i);
            if (!node->GetName().empty()) continue;  // the layout's sample
            node->MakeChildren();
            kit::CTreeNodeUI* file = node->GetParentNode();
            texts.push_back(file ? file->GetItemText() + "/" + node->GetItemText()
                                 : node->GetItemText());
        }
        return texts;
    }
    void Choose(const std::string& suffix, const std::string& file, const std::string& macro = {}) {
        kit::CTreeViewUI* tree = Tree(suffix);
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < tree->GetCount(); ++i) {
            kit::CTreeNodeUI* node = tree->GetNode(i);
            if (!node->GetName().empty() || node->GetParentNode() || node->GetItemText() != file)
                continue;
            kit::CTreeNodeUI* chosen = node;
            if (!macro.empty()) {
                node->SetExpanded(true);
                chosen = nullptr;
                for (int k = 0; k < node->GetCountChild(); ++k)
                    if (node->GetChildNode(k)->GetItemText() == macro)
                        chosen = node->GetChildNode(k);
                ASSERT_NE(chosen, nullptr) << macro;
            }
            tree->SelectItem(tree->GetRowIndex(chosen), false, true);
            return;
        }
        FAIL() << file << " not shown";
    }

    shell::MainFrame* frame_ = nullptr;
    MirrorMousePage* tarsel_ = nullptr;
};

TEST_F(FamilyMacroSectionTest, TwoFamiliesShareTheMacroFilesAndFollowEachOthersChanges) {
    ASSERT_TRUE(
        key_macro::WriteMacroFile({MakeMacroEntry(u"Fire", kTap), MakeMacroEntry(u"Run", kTap),
                                   MakeMacroEntry(u"Copy", kTap)},
                                  FolderFile("Guns").string()));
    quollctl::test::VirtualQuoll mouse("classic", {"--family", "tarsel"});
    Open(mouse);
    ShowDevicePage(kTarselPage);

    // The macro tab is there and shows the folder the program read.
    kit::CControlUI* tab = Control("marco_manager_Tarsel");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->IsEnabledInTree());
    ASSERT_TRUE(tab->Activate());
    EXPECT_EQ(dynamic_cast<kit::CTabLayoutUI*>(Control("Setting_switch_Tarsel"))->GetCurSel(), 1);
    EXPECT_TRUE(ShownInTree(Tree("Tarsel")));
    EXPECT_TRUE(ShownInTree(Control("recordButton_Tarsel")));
    EXPECT_EQ(Shown("Tarsel"),
              (std::vector<std::string>{"Guns", "Guns/Fire", "Guns/Run", "Guns/Copy"}));

    // A new macro made there is in the file on disk and on the Vimbra page.
    Choose("Tarsel", "Guns");
    Answer("Walk");
    Send("AddMarcoButton_Tarsel", kit::DUI_MSGTYPE_CLICK);
    ASSERT_TRUE(OnDisk("Guns"));
    EXPECT_EQ(Names(*OnDisk("Guns")),
              (std::vector<std::u16string>{u"Fire", u"Run", u"Copy", u"Walk"}));
    ShowDevicePage(kVimbraPage);
    Send("marco_manager_Vimbra", kit::DUI_MSGTYPE_CLICK);
    EXPECT_EQ(Shown("Vimbra"), (std::vector<std::string>{"Guns", "Guns/Fire", "Guns/Run",
                                                         "Guns/Copy", "Guns/Walk"}));

    // Run is open on the Tarsel page while the Vimbra page deletes the macro
    // before it: a step edit on the Tarsel page still changes Run, not the
    // macro that moved into Run's old place.
    ShowDevicePage(kTarselPage);
    Choose("Tarsel", "Guns", "Run");
    ShowDevicePage(kVimbraPage);
    Choose("Vimbra", "Guns", "Fire");
    Answer();
    Send("Marco_Info_list_Vimbra", "menu_Name_Delete");
    ASSERT_EQ(Names(*OnDisk("Guns")), (std::vector<std::u16string>{u"Run", u"Copy", u"Walk"}));
    ShowDevicePage(kTarselPage);
    EXPECT_EQ(Shown("Tarsel"),
              (std::vector<std::string>{"Guns", "Guns/Run", "Guns/Copy", "Guns/Walk"}));
    Send("circle_all_Tarsel", kit::DUI_MSGTYPE_SELECTCHANGED);
    const MacroList afterEdit = *OnDisk("Guns");
    EXPECT_NE(afterEdit[0]->events, kTap) << "Run repeats while held";
    EXPECT_EQ(afterEdit[1]->events, kTap) << "Copy is untouched";

    // The Tarsel page deletes the whole file; the Vimbra page, which had a
    // macro of it chosen, then has nothing chosen to edit or delete, and a
    // new macro there starts a file of its own name.
    ShowDevicePage(kVimbraPage);
    Choose("Vimbra", "Guns", "Copy");
    ShowDevicePage(kTarselPage);
    Choose("Tarsel", "Guns");
    Answer();
    Send("DeleteMarcoButton_Tarsel", kit::DUI_MSGTYPE_CLICK);
    EXPECT_FALSE(fs::exists(FolderFile("Guns")));
    ShowDevicePage(kVimbraPage);
    EXPECT_TRUE(Shown("Vimbra").empty());
    messages_.clear();
    Send("circle_all_Vimbra", kit::DUI_MSGTYPE_SELECTCHANGED);
    Send("Marco_Info_list_Vimbra", "menu_Name_Delete");
    const std::string nothingChosen = shell::Localisation::LookUp("*829");
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), nothingChosen), 1) << "no macro chosen";
    EXPECT_FALSE(fs::exists(FolderFile("Guns")));
    Answer("Jump");
    Send("AddMarcoButton_Vimbra", kit::DUI_MSGTYPE_CLICK);
    ASSERT_TRUE(OnDisk("Jump"));
    EXPECT_EQ(Names(*OnDisk("Jump")), std::vector<std::u16string>{u"Jump"});
    EXPECT_TRUE(answers_.empty());
}

// The Tarsel page's key dialog offers the macros of the files and puts the
// chosen one into the Tarsel mouse, its button playing it.
TEST_F(FamilyMacroSectionTest, TheKeyDialogPutsAMacroOfTheFilesIntoTheTarselMouse) {
    ASSERT_TRUE(
        key_macro::WriteMacroFile({MakeMacroEntry(u"Fire", kTap)},
                                  (fs::path(temp_.path()) / "MacroMouseQuollData.hex").string()));
    quollctl::test::VirtualQuoll mouse("classic", {"--family", "tarsel"});
    Open(mouse);
    ShowDevicePage(kTarselPage);
    key_macro::MacroLibrary::Instance().SetFolderView(
        false);  // the flat list, simplest to choose from
    key_macro::test::KeyEditDriver driver([](KeyEdit_Quoll& dialog) {
        kit::CPaintManagerUI& pm = dialog.GetPaintManager();
        auto* section = dynamic_cast<kit::COptionUI*>(pm.FindControl("base_macro_setting_Quoll"));
        auto* list = dynamic_cast<kit::CListUI*>(pm.FindControl("result_marco_file_value_Quoll"));
        if (section && list && list->GetCount() == 1) {
            pm.SendNotify(section, kit::DUI_MSGTYPE_CLICK);
            section->Selected(true);
            list->SelectItem(0);
        } else {
            ADD_FAILURE() << "the dialog offers no macro list of one macro";
        }
        key_macro::test::KeyEditDriver::Click(dialog, "btn_ok_Quoll");
    });
    // Button 6: the first buttons keep the left click the dialog insists on.
    kit::CControlUI* key = Control("profile_key_Tarsel_6");
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->Activate());
    const MirrorModel& model = tarsel_->Model();
    ASSERT_EQ(model.deviceMacros.size(), 1u);
    const int id = model.deviceMacros[0].id;
    const mouse::KeyAction plays{0x10, static_cast<std::uint8_t>(id >> 8),
                                      static_cast<std::uint8_t>(id & 0xFF), 0};
    EXPECT_EQ(model.keyTables[0][5].action, plays) << "the button plays the macro";
    // The name sits in the mouse's memory just before the macro's events.
    const auto named = [&](const Bytes& image) {
        const auto at = static_cast<std::size_t>(id - 16);
        return image.size() > at + 8 && image[at + 1] == 'F' && image[at + 3] == 'i' &&
               image[at + 5] == 'r' && image[at + 7] == 'e';
    };
    EXPECT_TRUE(shell::test::PumpUntil([&] { return named(mouse.image()); }, 20s));
}

}  // namespace
}  // namespace families::test
