// The key assignment dialog run modally offscreen: sections, keyboard
// capture through the kit's hooks with a clock of the test's own, the
// modifier boxes, the records each section gives and the left-click guard.
// No mouse is bound here; what reaches a mouse is checked end to end in
// tests/quoll_page.

#include "key_macro/key_edit_quoll.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "key_edit_driver.h"
#include "key_macro/key_catalogue.h"
#include "kit/core/host_widget.h"
#include "shell/localisation.h"
#include "shell_test_support.h"
#include "test_support.h"

namespace {

using mouse::KeyAction;
using mouse::KeySlot;

// Drives the key assignment dialog offscreen. Each test fills model_, then Run builds the dialog
// with an Environment holding the model, the entry points, a clock that reads now_, a warning sink
// into warnings_ and the macro library, and calls Show. A driver runs the test's script once the
// dialog is up and then clicks a finishing button, so every check inside a script reaches the live
// dialog through dialog_. Press moves the test's clock before dispatching a key through the kit's
// input hook, which is how the tests set the gap between keys exactly.
constexpr unsigned kVkA = 0x41, kVkB = 0x42, kVkC = 0x43;

// What the dialog asked of the mouse's macro area: index and length.
std::vector<std::pair<int, int>> g_macroCalls;
// Set as Device_Set_Macro_Data_Quoll by Button5OnMacroA. It keeps only the index and length,
// ignores both data pointers and returns 0, so tests read g_macroCalls to see which macro on the
// mouse was written and with what length.
int QUOLL_API RecordMacroData(int index, const unsigned char*, const unsigned char*, int length) {
    g_macroCalls.emplace_back(index, length);
    return 0;
}

// Every dialog that Run opens shares the model, clock, warnings and library held below, so a
// change a test makes to model_ between runs is what the next dialog sees.
class KeyEditTest : public ::testing::Test {
  protected:
    // Every slot of the three profiles gets the record {0x02, 0, 0, 0x04}, numbered by its
    // position; the modes test shows this record as the key A. The left click is then written over
    // slot 0, so each profile starts with exactly one left-click button, which the left-click
    // guard tests rely on.
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        for (int p = 0; p < 3; ++p) {
            model_.keyTables[static_cast<std::size_t>(p)].clear();
            for (int i = 0; i < 12; ++i)
                model_.keyTables[static_cast<std::size_t>(p)].push_back(
                    {KeyAction{0x02, 0, 0, 0x04}, i});
        }
        // Slot 0 of every profile keeps the left click.
        for (auto& table : model_.keyTables) table[0].action = {0x01, 0x01, 0, 0};
    }

    // Runs the dialog on `slot`; once it shows, `script` acts on it and
    // `finish` is clicked. Returns what Show answered.
    bool Run(KeySlot& slot, const std::function<void(KeyEdit_Quoll&)>& script,
             std::string_view finish = "btn_ok_Quoll") {
        // The driver calls this lambda once the modal dialog is showing. dialog_ must be set
        // before the script runs because Control, Click and KeyLabel all go through it.
        key_macro::test::KeyEditDriver driver([&](KeyEdit_Quoll& dialog) {
            dialog_ = &dialog;
            script(dialog);
            Click(finish);
        });
        // The clock lambda reads now_ through this, so each later advance made by Press is what
        // the dialog reads between keys. The warning lambda appends each warning text to
        // warnings_, where tests count and compare them.
        KeyEdit_Quoll::Environment environment{
            model_, api_, [this] { return now_; },
            [this](kit::WindowHandle, const std::string& text) { warnings_.push_back(text); },
            &library_};
        // Show returns after the finishing click. In these tests it is true when the change was
        // taken, and false when it was cancelled or refused, as with the last left click.
        const bool confirmed =
            KeyEdit_Quoll(kit::WindowHandle::None, slot, std::move(environment)).Show();
        // By the time Show returns, the dialog's window must be gone; a leftover window would be
        // found here by its name.
        EXPECT_EQ(kit::FindWindow("KeyEdit_Quoll"), kit::WindowHandle::None);
        // The dialog was a temporary of the statement above and no longer exists.
        dialog_ = nullptr;
        return confirmed;
    }

    kit::CControlUI* Control(std::string_view name) const {
        // Looks the control up by name in the dialog's paint manager. A missing name is reported
        // as a test failure and nullptr is returned.
        kit::CControlUI* control = dialog_->GetPaintManager().FindControl(name);
        if (!control) ADD_FAILURE() << name << " missing";
        return control;
    }
    void Click(std::string_view name) const {
        // Clicking a hidden control fails the test, so a script cannot click a section the dialog
        // does not offer.
        if (kit::CControlUI* control = Control(name)) {
            EXPECT_TRUE(control->IsVisible()) << name;
            dialog_->GetPaintManager().SendNotify(control, kit::DUI_MSGTYPE_CLICK);
            // After the click notification, an option in a group becomes selected and an ungrouped
            // one flips, so a second click on an ungrouped box undoes the first.
            if (auto* option = dynamic_cast<kit::COptionUI*>(control))
                option->Selected(option->GetGroup().empty() ? !option->IsSelected() : true);
        }
    }
    void Choose(std::string_view list, int index) const {
        auto* combo = dynamic_cast<kit::CComboUI*>(Control(list));
        ASSERT_NE(combo, nullptr) << list;
        // An index out of range stops the calling lambda here through ASSERT.
        ASSERT_TRUE(combo->SelectItem(index)) << list << " " << index;
    }
    // A key pressed `after` milliseconds after the previous one.
    void Press(unsigned virtualKey, std::uint64_t after = 1000) {
        // Time moves first, so the dialog sees this press `after` ms after the previous one. The
        // default of 1000 ms keeps consecutive presses apart, since presses less than 500 ms apart
        // join into a chord (see the first test).
        now_ += after;
        // Down and up go through the kit's keyboard hook, not through the dialog's window.
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{kit::WM_KEYDOWN, virtualKey, 0, false, 0});
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{kit::WM_KEYUP, virtualKey, 0, false, 0});
    }
    // The keyboard section chosen, then a key pressed.
    void TypeKey(unsigned virtualKey) {
        // The keyboard section comes first because the other sections do not capture keys.
        Click("user_defined_setting_Quoll");
        Press(virtualKey);
    }
    std::string KeyLabel() const { return Control("result_key_value_Quoll")->GetText(); }
    bool LabelReads(const std::string& text) const {
        // Pumps events and polls for up to two seconds. This is for labels that change only once
        // queued events have run, as after a box is clicked or a real key event is sent.
        return shell::test::PumpUntil([&] { return KeyLabel() == text; }, std::chrono::seconds(2));
    }

    mouse::QuollModel model_;
    shell::QuollEntryPoints api_{};
    // The test clock's start value. Press only adds to it, so within a test it never goes back.
    std::uint64_t now_ = 100000;
    std::vector<std::string> warnings_;
    // Non-null only while a Run script is executing.
    KeyEdit_Quoll* dialog_ = nullptr;
    // The mouse holds macros "Z" and "A"; button 5 of profile 1 plays "A".
    // Calls to the macro area are recorded.
    KeySlot Button5OnMacroA() {
        // Earlier calls are dropped, so each test sees only its own.
        g_macroCalls.clear();
        api_.Device_Set_Macro_Data_Quoll = &RecordMacroData;
        // Two macros on the mouse. Only the second header byte is set, which gives the names Z and
        // A.
        model_.deviceMacros.assign(2, mouse::DeviceMacro{});
        model_.deviceMacros[0].header[1] = 'Z';
        model_.deviceMacros[0].id = 0x0200;
        model_.deviceMacros[1].header[1] = 'A';
        model_.deviceMacros[1].id = 0x0231;
        // Button 5 is index 4 of profile index 0. The bytes 0x02 and 0x31 in its record match the
        // id 0x0231 of macro A, which is second on the mouse, so deleting it records index 1.
        model_.keyTables[0][4].action = {0x10, 0x02, 0x31, 0x00};
        return model_.keyTables[0][4];
    }

    // The macro files offered: a flat list "Z", "A" unless a test says otherwise.
    platform::test::TempFolder macroRoot_;
    // macroRoot_ is declared before library_, so the folder exists when this initialiser runs. The
    // flat view makes the macro section list Z then A, which is why list item 1 is A in the macro
    // tests.
    key_macro::MacroLibrary library_ = [this] {
        key_macro::MacroLibrary library(macroRoot_.path());
        library.SetFolderView(false);
        EXPECT_EQ(library.NewFlatMacro(u"Z"), key_macro::MacroResult::Ok);
        EXPECT_EQ(library.NewFlatMacro(u"A"), key_macro::MacroResult::Ok);
        return library;
    }();
};

TEST_F(KeyEditTest, KeysWithin500MillisecondsMakeAChordAndAThirdKeyStartsAgain) {
    KeySlot slot{{0x02, 0, 0, 0}, 3};
    const bool confirmed = Run(slot, [&](KeyEdit_Quoll& dialog) {
        EXPECT_TRUE(dialog.IsCapturingKeys()) << "the keyboard section is the first";
        Press(kVkA);
        // B comes 200 ms after A, so the two form one chord: A's code 0x04 goes in the high byte
        // and B's 0x05 in the low byte, giving 0x0405.
        Press(kVkB, 200);
        EXPECT_EQ(dialog.CapturedCode(), 0x0405u);
        EXPECT_EQ(KeyLabel(), "A+B");
        // A third key inside 500 ms does not extend the chord. C starts a new capture, 0x06.
        Press(kVkC, 100);
        EXPECT_EQ(dialog.CapturedCode(), 0x06u);
        EXPECT_EQ(KeyLabel(), "C");
        // 499 ms is still inside the window, so C and A give 0x0604.
        Press(kVkA, 499);
        EXPECT_EQ(dialog.CapturedCode(), 0x0604u);
        Press(kVkB, 500);
        EXPECT_EQ(dialog.CapturedCode(), 0x05u) << "500 ms apart is a new key";
        // Modifier keys alone change nothing: they are the boxes' business.
        for (unsigned modifier : {0xA0u, 0xA2u, 0xA4u, 0x5Bu, 0x11u, 0x10u}) Press(modifier, 10);
        // After the modifier-only presses, B and its label are unchanged.
        EXPECT_EQ(dialog.CapturedCode(), 0x05u);
        EXPECT_EQ(KeyLabel(), "B");
        // Counting the six 10 ms modifier presses, A comes 160 ms after B, so it joins B and the
        // label reads B+A.
        Press(kVkA, 100);
        EXPECT_EQ(KeyLabel(), "B+A");
    });
    EXPECT_TRUE(confirmed);
    // The confirmed chord B+A is stored with B's 0x05 in the third byte and A's 0x04 in the
    // fourth. The second byte is 0 because no modifier was taken.
    EXPECT_EQ(slot.action, (KeyAction{0x02, 0x00, 0x05, 0x04}));
}

TEST_F(KeyEditTest, TheModifierBoxesGiveTheModifiersAndEditTheLabel) {
    KeySlot slot{{0x02, 0, 0, 0}, 3};
    ASSERT_TRUE(Run(slot, [&](KeyEdit_Quoll&) {
        // Each box changes the label straight away, with Shift placed before Ctrl. The label only
        // updates once events are pumped, hence LabelReads.
        Click("ctrl_check_Quoll");
        EXPECT_TRUE(LabelReads("Ctrl"));
        Click("shift_check_Quoll");
        EXPECT_TRUE(LabelReads("Shift+Ctrl"));
        Press(kVkA);
        EXPECT_EQ(KeyLabel(), "Shift+Ctrl+A");
        // Win is added and then removed, so the stored modifiers are Ctrl and Shift only.
        Click("win_check_Quoll");
        EXPECT_TRUE(LabelReads("Win+Shift+Ctrl+A"));
        Click("win_check_Quoll");
        EXPECT_TRUE(LabelReads("Shift+Ctrl+A"));
    }));
    // Ctrl and Shift together give 0x03 in the second byte, Ctrl alone being 0x01 in the next
    // test. The catalogue's caption orders them Ctrl then Shift, unlike the dialog's label.
    EXPECT_EQ(slot.action, (KeyAction{0x02, 0x03, 0x00, 0x04}));
    EXPECT_EQ(key_macro::KeyActionCaption(slot.action, model_), "Ctrl+Shift+A");
}

TEST_F(KeyEditTest, ModifiersHeldWhileAKeyGoesDownAreTaken) {
    // Real key events of the window system, as a user's Ctrl+C and Alt+Shift+F4 arrive.
    auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 keysym) {
        // The modifiers are already held when the key goes down. The event is sent to the dialog's
        // host widget, not through the kit hook.
        QKeyEvent event(type, key, mods, 0, keysym, 0);
        QApplication::sendEvent(dialog_->GetHostWidget(), &event);
    };
    struct Case {
        Qt::KeyboardModifiers mods;
        int key;
        quint32 keysym;
        const char* label;
        KeyAction action;
    };
    // Ctrl gives 0x01 and Alt+Shift gives 0x06 in the second byte; with Shift at 0x02, Alt
    // accounts for 0x04.
    const Case cases[] = {
        {Qt::ControlModifier, Qt::Key_C, 'c', "Ctrl+C", {0x02, 0x01, 0x00, 0x06}},
        {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_F4, 0xFFC1, "Shift+Alt+F4", {0x02, 0x06, 0x00, 0x3D}},
    };
    // Each case opens a fresh dialog on a fresh slot.
    for (const Case& c : cases) {
        KeySlot slot{{0x02, 0, 0, 0}, 3};
        ASSERT_TRUE(Run(slot, [&](KeyEdit_Quoll&) {
            send(QEvent::KeyPress, c.key, c.mods, c.keysym);
            send(QEvent::KeyRelease, c.key, c.mods, c.keysym);
            EXPECT_TRUE(LabelReads(c.label)) << KeyLabel();
        }));
        EXPECT_EQ(slot.action, c.action) << c.label;
    }
}

TEST_F(KeyEditTest, TabAndKeysPressedOnTheDialogsButtonsWorkTheDialogInstead) {
    KeySlot slot{{0x02, 0, 0, 0}, 3};
    ASSERT_TRUE(Run(slot, [&](KeyEdit_Quoll&) {
        Press(kVkC);
        // Tab is not captured, so the label still reads C.
        Press(kit::VK_TAB);
        EXPECT_EQ(KeyLabel(), "C") << "Tab moves on";
        // With OK focused, Enter is taken by the button and not recorded as a key. The finishing
        // click then confirms C alone.
        Control("btn_ok_Quoll")->SetFocus();
        Press(kit::VK_RETURN);
        EXPECT_EQ(KeyLabel(), "C") << "Enter on OK presses OK";
    }));
    EXPECT_EQ(slot.action, (KeyAction{0x02, 0x00, 0x00, 0x06}));
}

TEST_F(KeyEditTest, OnlyTheKeyboardSectionListensToTheKeyboard) {
    KeySlot slot{{0x02, 0, 0, 0}, 3};
    EXPECT_FALSE(Run(
        slot,
        [&](KeyEdit_Quoll& dialog) {
            // A is captured in the keyboard section as 0x04.
            Press(kVkA);
            // Switching to the mouse-buttons section stops capture and swaps the layout box for
            // the mouse-keys list.
            Click("standard_mouse_keys_setting_Quoll");
            EXPECT_FALSE(dialog.IsCapturingKeys());
            EXPECT_FALSE(Control("check_layout_Quoll")->IsVisible());
            EXPECT_TRUE(Control("result_standard_mouse_keys_value_Quoll")->IsVisible());
            // B is ignored here, so the capture stays at A's 0x04.
            Press(kVkB);
            EXPECT_EQ(dialog.CapturedCode(), 0x04u);
            Click("user_defined_setting_Quoll");
            EXPECT_TRUE(dialog.IsCapturingKeys());
            Press(kVkC);
            EXPECT_EQ(dialog.CapturedCode(), 0x06u);
        },
        "btn_cancel_Quoll"));
    // Cancel leaves the slot as it came in, whatever was captured before.
    EXPECT_EQ(slot.action, (KeyAction{0x02, 0, 0, 0})) << "cancelled";
    // The dialog is gone and so is its hook: a key reaches nobody.
    Press(kVkA);
}

TEST_F(KeyEditTest, EverySectionGivesItsRecord) {
    // Classic layout, three fire entries, a fire macro value, and profile index 1 with the fire
    // macro feature on, so the fire_macro section is offered.
    model_.layout = mouse::kLayoutClassic;
    model_.rapidFire = {{{4, 100, 0}, {2, 0x0123, 1}, {7, 50, 0}}};
    model_.fireMacroValue = 0x32;
    model_.currentProfile = 1;
    model_.fireMacroFeature = true;
    // Each row: the section (its option and list share the stem), the item
    // chosen (-1: none), the keep-left flag and the record expected.
    struct Row {
        const char* stem;
        int item;
        bool keepLeft;
        KeyAction expected;
    };
    // clang-format off
    const Row rows[] = {
        {"standard_mouse_keys", 1, false, {0x01, 0x02, 0, 0}},
        {"standard_mouse_keys", 3, false, {0x01, 0x10, 0, 0}},
        {"special_keys", 0, false, {0x00, 0, 0, 0}},
        {"special_keys", 4, false, {0x05, 0, 0, 0}},
        {"special_keys", 5, false, {0x07, 0x80, 0, 0}},
        {"special_keys", 17, false, {0x02, 0x08, 0x07, 0x00}},
        // Fire key 2: its count code with bit 4, bit 7 for keeps firing, the interval.
        {"special_keys", 19, false, {0x06, 0x92, 0x01, 0x23}},
        {"special_keys", 20, false, {0x06, 0x17, 0x00, 50}},
        {"special_keys", 21, false, {0x10, 0x07, 0x10, 0xFF}},
        {"multimedia", 3, false, {0x03, 0x00, 0xCD, 0x00}},
        {"web", 6, false, {0x03, 0x02, 0x2A, 0x00}},
        {"pc", 1, false, {0x03, 0x01, 0x92, 0x00}},
        // Five presets on a classic mouse: the last two have variants 2 and 3.
        {"fire_macro", 2, false, {0x0B, 0x02, 0x01, 0x32}},
        {"fire_macro", 5, false, {0x0B, 0x05, 0x02, 0x32}},
        {"fire_macro", 6, true, {0x0B, 0x16, 0x03, 0x32}},
        {"led_switch", -1, false, {0x0C, 0, 0, 0}},
        // No item chosen: the button keeps what it had.
        {"multimedia", -1, false, {0x09, 0x09, 0x09, 0x09}},
    };
    // clang-format on
    for (const Row& row : rows) {
        // keep-left is read from the model, so it is set for each row before the dialog opens.
        model_.keepLeft = row.keepLeft;
        const std::string stem = row.stem;
        // Every slot starts with 0x09 in all four bytes, so a section that leaves the button alone
        // can be told apart from one that writes zeros.
        KeySlot slot{{0x09, 0x09, 0x09, 0x09}, 4};
        EXPECT_TRUE(Run(slot,
                        [&](KeyEdit_Quoll&) {
                            // Option and list names are built from the stem, for example
                            // web_setting_Quoll and result_web_value_Quoll.
                            Click(stem + "_setting_Quoll");
                            if (row.item >= 0) Choose("result_" + stem + "_value_Quoll", row.item);
                        }))
            << stem << " " << row.item;
        // For item 19 the record comes from the second fire entry {2, 0x0123, 1}. Count 0x02 plus
        // bit 4 (0x10) plus bit 7 (0x80) for keeps-firing gives 0x92, and the interval 0x0123
        // splits into 0x01 and 0x23. Item 20's entry {7, 50, 0} gives 0x17, without bit 7. In the
        // fire-macro rows, 0x32 is the model's fireMacroValue, and with keep-left on, item 6
        // carries 0x10 beside its 6.
        EXPECT_EQ(slot.action, row.expected) << stem << " " << row.item;
    }
    // None of these changes is refused, because no slot here holds the left click.
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(KeyEditTest, TheLastLeftClickOfAProfileIsKept) {
    // This is profile 0's only left-click slot; the dialog edits the copy below.
    KeySlot& only = model_.keyTables[0][0];
    KeySlot slot = only;
    // Typing C over the last left click is refused: Show answers false, the slot keeps the left
    // click, and exactly one warning is raised, equal to the localised text for *183.
    EXPECT_FALSE(Run(slot, [&](KeyEdit_Quoll&) { TypeKey(kVkC); }));
    EXPECT_EQ(slot.action, (KeyAction{0x01, 0x01, 0, 0}));
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], shell::Localisation::LookUp("*183"));

    // The first mouse-buttons item is the left click itself.
    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) {
        // Item 0 of the mouse-buttons list keeps the left click, so OK is allowed and no new
        // warning appears.
        Click("standard_mouse_keys_setting_Quoll");
        Choose("result_standard_mouse_keys_value_Quoll", 0);
    }));
    EXPECT_EQ(warnings_.size(), 1u);

    // Another button with the left click lets this one go.
    model_.keyTables[0][7].action = {0x01, 0x01, 0, 0};
    // With slot 7 also holding the left click, this slot may become the key C.
    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) { TypeKey(kVkC); }));
    EXPECT_EQ(slot.action, (KeyAction{0x02, 0x00, 0x00, 0x06}));
}

TEST_F(KeyEditTest, InTheFireProfileTheBuiltInFireMacroStandsInForTheLeftClick) {
    model_.currentProfile = 1;
    model_.layout = mouse::kLayoutStrip;
    // Slot 0 of profile index 1, which holds the left click from SetUp.
    KeySlot slot = model_.keyTables[1][0];
    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) {
        Click("special_keys_setting_Quoll");
        // Item 21 on the strip layout gives {0x10, 0x01, 0x22, 0xFF}, where the classic layout
        // gave {0x10, 0x07, 0x10, 0xFF}. It replaces the left click without a warning.
        Choose("result_special_keys_value_Quoll", 21);
    }));
    EXPECT_EQ(slot.action, (KeyAction{0x10, 0x01, 0x22, 0xFF})) << "the strip layout's own";

    // With the built-in macro on another button the last left click may go.
    model_.keyTables[1][0].action = slot.action;
    // With the built-in fire macro on slot 0, slot 5 is the last left click but may still change,
    // and warnings stay empty.
    model_.keyTables[1][5].action = {0x01, 0x01, 0, 0};
    KeySlot left = model_.keyTables[1][5];
    EXPECT_TRUE(Run(left, [&](KeyEdit_Quoll&) { TypeKey(kVkA); }));
    EXPECT_TRUE(warnings_.empty());

    // Not so in another profile.
    model_.currentProfile = 0;
    // The same arrangement in profile 0: there the built-in macro does not count, so changing slot
    // 5 is refused with one warning.
    model_.keyTables[0][0].action = {0x10, 0x01, 0x22, 0xFF};
    model_.keyTables[0][5].action = {0x01, 0x01, 0, 0};
    KeySlot other = model_.keyTables[0][5];
    EXPECT_FALSE(Run(other, [&](KeyEdit_Quoll&) { TypeKey(kVkA); }));
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(KeyEditTest, TheModesAndTheFireMacroSectionBelongToTheFireProfile) {
    struct Row {
        int profile;
        bool feature;
        bool modes;
        bool fireSection;
    };
    // Each row gives the profile index, the fire-macro feature, and whether the mode elements and
    // the fire macro section show. Only profile index 1 shows the modes, and its section also
    // needs the feature.
    for (const Row row : {Row{0, true, false, false}, Row{1, true, true, true},
                          Row{1, false, true, false}, Row{2, true, false, false}}) {
        model_.currentProfile = row.profile;
        model_.fireMacroFeature = row.feature;
        // Slot 3 holds SetUp's record, which current_value shows as A.
        KeySlot slot = model_.keyTables[static_cast<std::size_t>(row.profile)][3];
        // Show's answer is not checked here; the dialog is closed with btn_colse_Quoll.
        Run(
            slot,
            [&](KeyEdit_Quoll&) {
                for (const char* mode : {"key_office_mode_element", "key_game_mode_element"})
                    EXPECT_EQ(Control(mode)->IsVisible(), row.modes) << mode << " " << row.profile;
                EXPECT_EQ(Control("fire_macro_setting_Quoll")->IsVisible(), row.fireSection)
                    << row.profile;
                EXPECT_EQ(Control("current_value")->GetText(), "A");
            },
            "btn_colse_Quoll");
    }
}

TEST_F(KeyEditTest, AMacroGoesOnlyWhenItsLastButtonReallyChanges) {
    KeySlot slot = Button5OnMacroA();

    // No macro chosen, or the same one again: the button keeps its macro.
    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) { Click("base_macro_setting_Quoll"); }));
    // Item 1 is the flat library's A, which the button already plays, so choosing it is no change
    // and nothing is sent to the mouse.
    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) {
        Click("base_macro_setting_Quoll");
        ASSERT_TRUE(
            dynamic_cast<kit::CListUI*>(Control("result_marco_file_value_Quoll"))->SelectItem(1));
    }));
    EXPECT_EQ(slot.action, (KeyAction{0x10, 0x02, 0x31, 0x00}));
    EXPECT_TRUE(g_macroCalls.empty());

    // Shared with another button: it stays.
    model_.keyTables[2][9].action = slot.action;
    // Slot 9 of profile index 2 plays the same macro, so the macro is still in use and stays
    // although this button now takes C.
    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) { TypeKey(kVkC); }));
    EXPECT_TRUE(g_macroCalls.empty());

    // Its last button takes a key: the macro (second in the mouse) goes.
    model_.keyTables[2][9].action = {0x02, 0, 0, 0x04};
    // The run above stored the key C in slot, so the macro record is put back before trying again.
    slot.action = {0x10, 0x02, 0x31, 0x00};
    // Now the only button on macro A takes C, and the mouse's macro at index 1 is written once,
    // with length 0.
    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) { TypeKey(kVkC); }));
    EXPECT_EQ(g_macroCalls, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(slot.action, (KeyAction{0x02, 0x00, 0x00, 0x06}));
}

TEST_F(KeyEditTest, AFileNodeChosenWithOkChangesNothing) {
    KeySlot slot = Button5OnMacroA();
    // The folder view replaces the flat list. The folder is loaded so the new file and macro
    // appear in the tree.
    library_.SetFolderView(true);
    library_.LoadMacroFolder();
    ASSERT_EQ(library_.NewFile(u"Guns"), key_macro::MacroResult::Ok);
    ASSERT_EQ(library_.NewMacro(u"Guns", u"Fire"), key_macro::MacroResult::Ok);

    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) {
        Click("base_macro_setting_Quoll");
        auto* tree = dynamic_cast<kit::CTreeViewUI*>(Control("result_marco_folder_value_Quoll"));
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->IsVisible());
        EXPECT_FALSE(Control("result_marco_file_value_Quoll")->IsVisible());
        // There are two nodes: the file Guns and, after it, its macro Fire.
        ASSERT_EQ(tree->GetCount(), 2);
        EXPECT_EQ(tree->GetNode(0)->GetItemText(), "Guns");
        EXPECT_EQ(tree->GetNode(1)->GetItemText(), "Fire");
        // Node 0 is the file, not a macro, so OK keeps the button's macro and nothing reaches the
        // mouse.
        ASSERT_TRUE(tree->SelectItem(0));
    }));
    EXPECT_EQ(slot.action, (KeyAction{0x10, 0x02, 0x31, 0x00}));
    EXPECT_TRUE(g_macroCalls.empty());
}

TEST_F(KeyEditTest, TheDialogOpensOnWhatTheButtonDoesSoThatOkKeepsIt) {
    // Profile index 1 with the fire feature and keep-left on, so the fire macro section is offered
    // and its 0x13 record reads as item 3.
    model_.currentProfile = 1;
    model_.fireMacroFeature = true;
    model_.keepLeft = true;
    struct Row {
        KeyAction action;
        const char* option;
        const char* list;
        int item;
    };
    // clang-format off
    const Row rows[] = {
        {{0x01, 0x02, 0, 0}, "standard_mouse_keys_setting_Quoll", "result_standard_mouse_keys_value_Quoll", 1},
        {{0x03, 0x02, 0x2A, 0}, "web_setting_Quoll", "result_web_value_Quoll", 6},
        {{0x02, 0x08, 0x07, 0}, "special_keys_setting_Quoll", "result_special_keys_value_Quoll", 17},
        {{0x10, 0x07, 0x10, 0xFF}, "special_keys_setting_Quoll", "result_special_keys_value_Quoll", 21},
        {{0x0B, 0x13, 0x01, 0x00}, "fire_macro_setting_Quoll", "result_fire_macro_value_Quoll", 3},
        {{0x02, 0x05, 0x00, 0x06}, "user_defined_setting_Quoll", "", -1},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Each row's record opens the dialog, which must select the matching option and list item.
        // OK with no action must then store the same record.
        KeySlot slot{row.action, 6};
        // fireMacroValue is made equal to each row's fourth byte, so the fire macro row, whose
        // fourth byte is 0x00, matches the model.
        model_.fireMacroValue = row.action.p3;
        EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll&) {
            EXPECT_TRUE(dynamic_cast<kit::COptionUI*>(Control(row.option))->IsSelected())
                << row.option;
            if (row.item >= 0) {
                EXPECT_EQ(dynamic_cast<kit::CComboUI*>(Control(row.list))->GetCurSel(), row.item);
            }
        }));
        EXPECT_EQ(slot.action, row.action) << row.option;
    }
    // A key keeps its modifiers in the boxes and its name in the label.
    KeySlot slot{{0x02, 0x05, 0x00, 0x06}, 6};
    // Modifiers 0x05 are Alt (0x04) and Ctrl (0x01), so the Alt box is checked, Shift is not, and
    // the label reads Alt+Ctrl+C.
    EXPECT_TRUE(Run(slot, [&](KeyEdit_Quoll& dialog) {
        EXPECT_TRUE(dialog.IsCapturingKeys());
        EXPECT_EQ(KeyLabel(), "Alt+Ctrl+C");
        EXPECT_TRUE(dynamic_cast<kit::CCheckBoxUI*>(Control("alt_check_Quoll"))->GetCheck());
        EXPECT_FALSE(dynamic_cast<kit::CCheckBoxUI*>(Control("shift_check_Quoll"))->GetCheck());
        // B replaces C while the boxes keep Alt and Ctrl, so the record becomes {0x02, 0x05, 0x00,
        // 0x05}.
        Press(kVkB);
    }));
    EXPECT_EQ(slot.action, (KeyAction{0x02, 0x05, 0x00, 0x05}));
}

}  // namespace
