// The macro folder page and the flat macro page offscreen, each in a window
// of its own on a temporary macro folder: what they show, every command of
// their lists and step lists as the user's notifications give them, the
// files on disk afterwards, and recording through the kit's input hooks.
// The step editor and the file dialogs are stand-ins that answer from a
// script.

#include "macro_page_fixture.h"

namespace {

using namespace key_macro;
using namespace key_macro::test;

TEST_F(FolderPageTest, ShowsFilesWithTheirMacrosAndTheChosenMacrosSteps) {
    auto* tree = Control<kit::CTreeViewUI>("Marco_Info_list_Quoll");
    auto nodes = [&] {
        std::vector<std::pair<int, std::string>> shown;
        for (int i = 0; i < tree->GetCount(); ++i)
            if (kit::CTreeNodeUI* node = tree->GetNode(i); node->GetName().empty())
                shown.emplace_back(node->GetTreeLevel(), node->GetItemText());
        return shown;
    };
    EXPECT_EQ(nodes(), (std::vector<std::pair<int, std::string>>{{0, "Guns"}, {0, "Work"}}));
    for (int i = tree->GetCount() - 1; i >= 0; --i)
        if (kit::CTreeNodeUI* node = tree->GetNode(i); node->GetName().empty() && node->IsHasChild()) {
            EXPECT_FALSE(node->IsExpanded());
            node->SetExpanded(true);
        }
    EXPECT_EQ(nodes(), (std::vector<std::pair<int, std::string>>{{0, "Guns"}, {1, "Fire"}, {1, "Run"}, {0, "Work"}, {1, "Copy"}}));
    EXPECT_TRUE(Control("macro_steps_hint_Quoll")->IsVisible()) << "nothing chosen yet";

    Choose("Fire");
    EXPECT_EQ(StepTexts(), (std::vector<std::string>{"A", "50 ms", "A"}));
    EXPECT_FALSE(Control("macro_steps_hint_Quoll")->IsVisible());
    EXPECT_EQ(Control("circle_edit_Quoll")->GetText(), "5");
    EXPECT_TRUE(Control<kit::COptionUI>("circle_setting_Quoll")->IsSelected());

    // A macro without a loop header plays once, whatever was shown before.
    Choose("Run");
    EXPECT_TRUE(StepTexts().empty());
    EXPECT_EQ(Control("circle_edit_Quoll")->GetText(), "1");
    // A file node shows no steps.
    Choose("Fire");
    Choose("Work");
    EXPECT_TRUE(StepTexts().empty());
}

TEST_F(MacroPageTest, ABigFolderShowsOnlyItsFilesUntilOneIsOpenedOrNeeded) {
    const int full = static_cast<int>(kMaxMacroRecords);
    for (const char* file : {"One", "Two", "Three"}) {
        MacroList macros;
        for (int m = 0; m < full; ++m) macros.push_back(MakeMacroEntry(FromUtf8(file + std::to_string(m)), kFireEvents));
        WriteFolderFile(file, macros);
    }
    library_.LoadMacroFolder();
    Open<MarcoMangerFolder_Quoll>();
    auto* tree = Control<kit::CTreeViewUI>("Marco_Info_list_Quoll");
    const int files = tree->GetCount();  // the three and the layout's sample node
    ASSERT_EQ(files, 4);
    auto node = [&](std::string_view text) -> kit::CTreeNodeUI* {
        for (int i = 0; i < tree->GetCount(); ++i)
            if (tree->GetNode(i)->GetItemText() == text) return tree->GetNode(i);
        return nullptr;
    };

    // The chevron opens a file: its macros are made then, once.
    ASSERT_TRUE(node("Two")->GetFolderButton()->Activate());
    ASSERT_TRUE(node("Two")->GetFolderButton()->Activate());
    ASSERT_TRUE(node("Two")->GetFolderButton()->Activate());
    EXPECT_EQ(tree->GetCount(), files + full);
    ASSERT_NE(node("Two852"), nullptr);
    EXPECT_TRUE(node("Two852")->IsVisible());

    // A command finds its macro again by name: the page shows that file
    // open and only that one.
    Choose("Three7");
    Answer("Renamed");
    Command("menu_Name_ChangeName");
    EXPECT_EQ(tree->GetCount(), files + full);
    ASSERT_GE(tree->GetCurSel(), 0);
    EXPECT_EQ(tree->GetNode(tree->GetCurSel())->GetItemText(), "Renamed");
    EXPECT_EQ(tree->GetNode(tree->GetCurSel())->GetParentNode(), node("Three"));
    EXPECT_EQ(StepTexts(), (std::vector<std::string>{"A", "50 ms", "A"}));
}

TEST_F(FolderPageTest, ListCommandsChangeTheFolderAndRefusalsChangeNothing) {
    Choose("Run");
    struct Row {
        const char* what;
        std::function<void()> act;
        std::function<bool()> holds;
        const char* message;  // language key of the refusal, or nullptr
    };
    dialogs_.savePath = (root_ / "exported.hex").string();
    const std::vector<Row> rows = {
        {"refused name", [&] { Answer("a/b"); Command("menu_Name_New"); },
         [&] { return library_.File(u"Guns")->size() == 2; }, "*823"},
        {"duplicate macro in another file", [&] { Answer("Copy"); Command("menu_Name_New"); },
         [&] { return library_.File(u"Guns")->size() == 2; }, "*824"},
        {"new macro in the chosen macro's file", [&] { Answer("Jump"); Click("AddMarcoButton_Quoll"); },
         [&] { return OnDisk(FolderFile("Guns"), u"Jump") == Bytes{0x00}; }, nullptr},
        {"new file", [&] { Answer("Pistol"); Command("menu_Name_New_File"); },
         [&] { return fs::file_size(FolderFile("Pistol")) == 0; }, nullptr},
        {"duplicate file", [&] { Answer("Work"); Command("menu_Name_New_File"); },
         [&] { return library_.Folder().size() == 3; }, "*825"},
        {"rename a macro", [&] { Choose("Fire"); Answer("Blast"); Command("menu_Name_ChangeName"); },
         [&] { return OnDisk(FolderFile("Guns"), u"Blast") == kFireEvents && !OnDisk(FolderFile("Guns"), u"Fire"); }, nullptr},
        {"rename a file", [&] { Choose("Work"); Answer("Office"); Command("menu_Name_ChangeName"); },
         [&] { return !fs::exists(FolderFile("Work")) && OnDisk(FolderFile("Office"), u"Copy"); }, nullptr},
        {"cancelled delete", [&] { Choose("Copy"); Cancel(); Command("menu_Name_Delete"); },
         [&] { return OnDisk(FolderFile("Office"), u"Copy").has_value(); }, nullptr},
        {"delete a macro", [&] { Choose("Copy"); Answer(""); Click("DeleteMarcoButton_Quoll"); },
         [&] { return !OnDisk(FolderFile("Office"), u"Copy") && fs::exists(FolderFile("Office")); }, nullptr},
        {"delete a file", [&] { Choose("Office"); Answer(""); Command("menu_Name_Delete"); },
         [&] { return !fs::exists(FolderFile("Office")) && !library_.File(u"Office"); }, nullptr},
        {"export a file", [&] { Choose("Blast"); Command("menu_Name_Export"); },
         [&] { return OnDisk(root_ / "exported.hex", u"Blast") == kFireEvents; }, nullptr},
        {"import it back under its own name", [&] { dialogs_.openPath = (root_ / "exported.hex").string(); Command("menu_Name_Import"); },
         [&] { return OnDisk(FolderFile("exported"), u"Blast") == kFireEvents && library_.File(u"exported"); }, nullptr},
        {"import a name that is taken", [&] { Command("menu_Name_Import"); },
         [&] { return library_.Folder().size() == 3; }, "*825"},
        {"export one macro", [&] { dialogs_.savePath = (root_ / "one.hex").string(); Choose("Blast"); Command("menu_Name_Export_Single"); },
         [&] { return fs::file_size(root_ / "one.hex") == kMacroRecordBytes; }, nullptr},
        {"import one macro whose name exists", [&] { dialogs_.openPath = (root_ / "one.hex").string(); Choose("Pistol"); Command("menu_Name_Import_Single"); },
         [&] { return library_.File(u"Pistol")->empty(); }, "*824"},
    };
    for (const Row& row : rows) {
        messages_.clear();
        row.act();
        EXPECT_TRUE(row.holds()) << row.what;
        if (row.message) {
            EXPECT_EQ(messages_, std::vector<std::string>{Text(row.message)}) << row.what;
        } else {
            EXPECT_TRUE(messages_.empty()) << row.what << ": " << (messages_.empty() ? "" : messages_.front());
        }
        EXPECT_TRUE(answers_.empty()) << row.what << " left answers unused";
        answers_.clear();
    }
    // Exports and imports that went through said so briefly; refusals did not.
    EXPECT_EQ(toasts_, (std::vector<std::string>{Text("*617"), Text("*618"), Text("*617")}));
    // Renaming opens on the current name; new names start empty.
    ASSERT_GE(opened_.size(), 6u);
    EXPECT_EQ(opened_[2].text, "");
    EXPECT_EQ(opened_[5].text, "Fire");
}

TEST_F(FolderPageTest, InsertedEditedAndDeletedStepsReachTheFile) {
    Choose("Fire");
    auto* insert = Control<kit::CComboUI>("macro_insert_combo_Quoll");
    // A delay after the first row.
    Steps()->SelectItem(0, false, false);
    Answer("300");
    insert->SelectItem(kInsertDelay);
    shell::test::PumpUntil([&] { return StepTexts().size() == 4; });
    EXPECT_EQ(asked_.back(), kStepEditorDelay);
    EXPECT_EQ(insert->GetCurSel(), -1) << "the choice is a command, not a state";
    EXPECT_EQ(OnDisk(FolderFile("Guns"), u"Fire"),
              (Bytes{0xFD, 0x05, 0x82, 0x04, 0xFE, 0x01, 0x2C, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00}));

    // A left click at the end: press, 50 ms, release.
    Steps()->SelectItem(-1, false, false);
    insert->SelectItem(kInsertLeftClick);
    shell::test::PumpUntil([&] { return StepTexts().size() == 7; });
    EXPECT_EQ(OnDisk(FolderFile("Guns"), u"Fire"),
              (Bytes{0xFD, 0x05, 0x82, 0x04, 0xFE, 0x01, 0x2C, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xA1, 0xFE, 0x00,
                     0x32, 0x21, 0xFC, 0x00}));

    // The 300 ms delay edited to 120; the editor opened on 300.
    Steps()->SelectItem(1, false, false);
    Answer("120");
    Command("menu_Content_Edit", "Marco_Content_list_Quoll");
    EXPECT_EQ(opened_.back().text, "300");
    EXPECT_EQ(StepTexts()[1], "120 ms");
    // The press of A becomes a press of B.
    Steps()->SelectItem(0, false, false);
    Answer("B", "", 0x05);
    Command("menu_Content_Edit", "Marco_Content_list_Quoll");
    // The left button's press becomes the middle button's.
    Steps()->SelectItem(4, false, false);
    Answer("", "", 0, 2);
    Command("menu_Content_Edit", "Marco_Content_list_Quoll");
    EXPECT_EQ(opened_.back().choice, 0);
    // The first delay goes.
    Steps()->SelectItem(1, false, false);
    Answer("");
    Command("menu_Content_Delete", "Marco_Content_list_Quoll");
    EXPECT_EQ(OnDisk(FolderFile("Guns"), u"Fire"),
              (Bytes{0xFD, 0x05, 0x82, 0x05, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xA4, 0xFE, 0x00, 0x32, 0x21, 0xFC, 0x00}));

    // The loop as the page shows it is kept at once.
    Control<kit::COptionUI>("circle_all_Quoll")->Selected(true);
    shell::test::PumpUntil([&] { return OnDisk(FolderFile("Guns"), u"Fire")->at(1) == 0x00; });
    EXPECT_FALSE(Control("circle_edit_Quoll")->IsEnabled());
    EXPECT_EQ(OnDisk(FolderFile("Guns"), u"Fire")->at(1), 0x00) << "repeat while held";
    EXPECT_TRUE(messages_.empty());
}

TEST_F(FolderPageTest, AStepThatCannotBeWrittenIsReportedAndNotShown) {
    Choose("Fire");
    // Something that is no file stands where the macro file must go.
    fs::remove(FolderFile("Guns"));
    fs::create_directories(FolderFile("Guns") / "in-the-way");
    Answer("300");
    Control<kit::CComboUI>("macro_insert_combo_Quoll")->SelectItem(kInsertDelay);
    shell::test::PumpUntil([&] { return !messages_.empty(); });
    EXPECT_EQ(messages_, std::vector<std::string>{Text("*826")});
    EXPECT_EQ(StepTexts(), (std::vector<std::string>{"A", "50 ms", "A"})) << "the list shows what is kept";
    EXPECT_EQ(library_.File(u"Guns")->front()->events, kFireEvents);
}

TEST_F(FolderPageTest, LoopAndDelayFieldsKeepTheirRangesWhileTyping) {
    Choose("Fire");
    struct Row {
        const char* field;
        const char* typed;
        const char* shown;
    };
    const Row rows[] = {{"circle_edit_Quoll", "300", "254"}, {"circle_edit_Quoll", "0", "1"},
                        {"circle_edit_Quoll", "", ""},       {"delay_edit_Quoll", "70000", "65534"},
                        {"delay_edit_Quoll", "20", "20"}};
    for (const Row& row : rows) {
        kit::CControlUI* field = Control(row.field);
        field->SetText(row.typed);
        Pm().SendNotify(field, kit::DUI_MSGTYPE_TEXTCHANGED);
        EXPECT_EQ(field->GetText(), row.shown) << row.field << " " << row.typed;
    }
    EXPECT_FALSE(Control("delay_edit_Quoll")->IsEnabled()) << "recorded delays take no number";
    Control<kit::COptionUI>("delay_setting_Quoll")->Selected(true);
    shell::test::PumpUntil([&] { return Control("delay_edit_Quoll")->IsEnabled(); });
    EXPECT_TRUE(Control("delay_edit_Quoll")->IsEnabled());
}

TEST_F(FolderPageTest, RecordingFollowsTheHooksAndTheStopClickIsNotRecorded) {
    Choose("Run");
    auto key = [&](unsigned message, unsigned vk, std::uint64_t after) {
        now_ += after;
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{message, vk, 0, false, 0});
    };
    auto mouse = [&](unsigned message, std::uint64_t after) {
        now_ += after;
        kit::CInputHook::Dispatch(kit::MouseHookEvent{message, {}, 0, 0});
    };
    Command(kit::DUI_MSGTYPE_MOUSEENTER, "recordButton_Quoll");
    Click("recordButton_Quoll");
    mouse(kit::WM_LBUTTONUP, 5);  // the end of the click that started it
    EXPECT_TRUE(window_->page->StepPanel().IsRecording());
    EXPECT_TRUE(Control("macro_record_note_Quoll")->IsVisible()) << "the Linux note shows while recording";
    EXPECT_EQ(Control("recordButton_Quoll")->GetText(), Text("*043"));
    EXPECT_FALSE(Control("AddMarcoButton_Quoll")->IsEnabled());
    EXPECT_FALSE(Control("macro_edit_layout_Quoll")->IsEnabled());
    Command(kit::DUI_MSGTYPE_MOUSELEAVE, "recordButton_Quoll");

    key(kit::WM_KEYDOWN, 0x41, 100);
    key(kit::WM_KEYDOWN, 0x41, 30);  // auto-repeat
    key(kit::WM_KEYUP, 0x41, 70);
    EXPECT_EQ(StepTexts(), (std::vector<std::string>{"A", "100 ms", "A"})) << "the list follows the recording";
    mouse(kit::WM_RBUTTONDOWN, 200);
    mouse(kit::WM_RBUTTONUP, 40);
    key(kit::WM_KEYDOWN, 0xA0, 10);  // Shift pressed and never released

    Command(kit::DUI_MSGTYPE_MOUSEENTER, "recordButton_Quoll");
    mouse(kit::WM_LBUTTONDOWN, 500);
    Click("recordButton_Quoll");
    mouse(kit::WM_LBUTTONUP, 5);
    EXPECT_FALSE(window_->page->StepPanel().IsRecording());
    EXPECT_FALSE(Control("macro_record_note_Quoll")->IsVisible());
    EXPECT_EQ(Control("recordButton_Quoll")->GetText(), Text("*042"));
    EXPECT_TRUE(Control("AddMarcoButton_Quoll")->IsEnabled());
    EXPECT_TRUE(Control("macro_edit_layout_Quoll")->IsEnabled());

    const auto events = OnDisk(FolderFile("Guns"), u"Run");
    ASSERT_TRUE(events.has_value());
    ASSERT_GE(events->size(), 2u);
    // After the loop header: A, 100 ms, A, 200 ms, right press, 40 ms, right
    // release, and the unreleased Shift dropped with the delay before it.
    const Bytes body(events->begin() + 2, events->end());
    EXPECT_EQ(body, (Bytes{0x82, 0x04, 0xFE, 0x00, 0x64, 0x02, 0x04, 0xFE, 0x00, 0xC8, 0xA2, 0xFE, 0x00, 0x28,
                           0x22, 0xFE, 0x00, 0x0A, 0xFC, 0x00}))
        << "the delay before a dropped press stays";
    EXPECT_EQ(StepTexts().size(), 8u) << "the list shows what the file holds";
}

TEST_F(MacroPageTest, TheFirstMacroOfAnEmptyFolderGetsAFileOfItsName) {
    Open<MarcoMangerFolder_Quoll>();
    MacroManagerPage& page = *window_->page;
    // Nothing to act on yet: the menu offers only what makes something.
    for (const char* item : {"menu_Name_ChangeName", "menu_Name_Delete", "menu_Name_Export",
                             "menu_Name_Export_Single", "menu_Name_Import_Single", "menu_Content_Edit"})
        EXPECT_FALSE(page.Applies(item)) << item;
    for (const char* item : {"menu_Name_New", "menu_Name_New_File", "menu_Name_Import"})
        EXPECT_TRUE(page.Applies(item)) << item;

    Answer("Jump");
    Click("AddMarcoButton_Quoll");
    EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? "" : messages_.front());
    EXPECT_EQ(OnDisk(FolderFile("Jump"), u"Jump"), Bytes{0x00});
    EXPECT_TRUE(page.Applies("menu_Name_Export_Single")) << "the new macro is the chosen one";
    // The only file takes the next macro even when nothing is chosen.
    List()->SelectItem(-1, false, true);
    Answer("Walk");
    Command("menu_Name_New");
    EXPECT_EQ(OnDisk(FolderFile("Jump"), u"Walk"), Bytes{0x00});
    // With two files and none chosen, the user is asked to choose one.
    Answer("Other");
    Command("menu_Name_New_File");
    List()->SelectItem(-1, false, true);
    EXPECT_FALSE(page.Applies("menu_Name_New"));
    Click("AddMarcoButton_Quoll");
    EXPECT_EQ(messages_, std::vector<std::string>{Text("*829")});
    EXPECT_TRUE(answers_.empty());
}

TEST_F(MacroPageTest, FlatPageKeepsItsMacrosInTheFlatFile) {
    const fs::path flat = root_ / "MacroMouseQuollData.hex";
    ASSERT_TRUE(WriteMacroFile({MakeMacroEntry(u"Fire", kFireEvents)}, flat.string()));
    library_.LoadFlatMacros();
    Open<MarcoMangerFile_Quoll>();
    EXPECT_EQ(List()->GetCount(), 1);
    Choose("Fire");
    EXPECT_EQ(StepTexts(), (std::vector<std::string>{"A", "50 ms", "A"}));

    Answer("Walk");
    Click("AddMarcoButton_Quoll");
    EXPECT_EQ(OnDisk(flat, u"Walk"), Bytes{0x00});
    EXPECT_EQ(List()->GetCount(), 2);
    // The new macro is the chosen one: a movement goes into it.
    Answer("-5", "7", -5);
    Control<kit::CComboUI>("macro_insert_combo_Quoll")->SelectItem(kInsertMovement);
    shell::test::PumpUntil([&] { return StepTexts().size() == 1; });
    EXPECT_EQ(asked_.back(), kStepEditorMovement);
    ASSERT_TRUE(OnDisk(flat, u"Walk").has_value());
    const Bytes walk = *OnDisk(flat, u"Walk");
    EXPECT_EQ(Bytes(walk.begin() + 2, walk.end()), (Bytes{0x04, 0xFB, 0x07, 0xFC, 0x00}));

    Answer("Fire");
    Command("menu_Name_ChangeName");
    EXPECT_EQ(messages_, std::vector<std::string>{Text("*824")});
    Command("menu_Name_New_File");  // no files in the flat view: nothing asked
    EXPECT_TRUE(answers_.empty());
}

}  // namespace
