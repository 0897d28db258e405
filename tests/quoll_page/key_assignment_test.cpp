// Buttons reassigned through the real key assignment dialog on the page of
// a simulated Quoll: what the labels show and what the mouse then holds.

#include <filesystem>

#include "key_edit_driver.h"
#include "key_macro/macro_library.h"
#include "quoll_page_fixture.h"
#include "shell/device_api.h"
#include "shell/localisation.h"

namespace quoll_page::test {
using namespace ::mouse;
namespace {


constexpr int kKeyTable1 = 192;
constexpr int kKeyTableSize = 49;
constexpr unsigned kVkC = 0x43;

std::array<uint8_t, 4> SlotBytes(const Image& image, int profile, int slot) {
    const auto at = static_cast<std::size_t>(kKeyTable1 + profile * kKeyTableSize + slot * 4);
    return {image[at], image[at + 1], image[at + 2], image[at + 3]};
}

class KeyAssignmentTest : public QuollPageTest {
  protected:
    // The next click on a button opens the real dialog; once it shows,
    // `script` acts on it and OK is clicked.
    void NextDialog(std::function<void(kit::CPaintManagerUI&)> script) {
        world_.editKey = [this, script](kit::WindowHandle owner, KeySlot& slot) {
            key_macro::test::KeyEditDriver driver([&](KeyEdit_Quoll& dialog) {
                script(dialog.GetPaintManager());
                key_macro::test::KeyEditDriver::Click(dialog, "btn_ok_Quoll");
            });
            ++dialogs_;
            KeyEdit_Quoll::Environment environment{
                QuollModel::Instance(), shell::DeviceApi::Instance().quoll(),
                [this] { return now_ += 1000; },
                [this](kit::WindowHandle, const std::string& text) {
                    world_.messages.push_back(text);
                }};
            return KeyEdit_Quoll(owner, slot, std::move(environment)).Show();
        };
    }
    static void Section(kit::CPaintManagerUI& pm, const char* name) {
        auto* option = dynamic_cast<kit::COptionUI*>(pm.FindControl(name));
        ASSERT_NE(option, nullptr) << name;
        pm.SendNotify(option, kit::DUI_MSGTYPE_CLICK);
        option->Selected(true);
    }
    static void FirstMouseButton(kit::CPaintManagerUI& pm) {
        Section(pm, "standard_mouse_keys_setting_Quoll");
        static_cast<kit::CComboUI*>(pm.FindControl("result_standard_mouse_keys_value_Quoll"))
            ->SelectItem(0);
    }
    // The macro files offer one flat list of these macros, each a press and
    // release of A.
    static void FlatMacros(std::initializer_list<std::u16string_view> names) {
        key_macro::MacroLibrary& library = key_macro::MacroLibrary::Instance();
        static const platform::test::TempFolder folder;  // for the whole run
        const std::string root = folder / "macro-root";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        library.SetRoot(root);
        library.SetFolderView(false);
        library.LoadFlatMacros();
        for (std::u16string_view name : names) {
            ASSERT_EQ(library.NewFlatMacro(name), key_macro::MacroResult::Ok);
            ASSERT_EQ(library.SetFlatEvents(library.Flat().size() - 1,
                                            {0xFD, 0x01, 0x82, 0x04, 0x02, 0x04, 0xFC, 0x00}),
                      key_macro::MacroResult::Ok);
        }
    }
    // The macros the mouse's image holds, by name, in area order.
    static std::vector<std::string> ImageMacroNames(const Image& image) {
        std::vector<std::string> names;
        for (const DeviceMacro& macro : QuollModel::Instance().deviceMacros) {
            std::string name;
            for (auto at = static_cast<std::size_t>(macro.id - 16); image[at + 1] != 0; at += 2)
                name += static_cast<char>(image[at + 1]);
            names.push_back(name);
        }
        return names;
    }
    // The `index`th macro of the flat macro list.
    static std::function<void(kit::CPaintManagerUI&)> Macro(int index) {
        return [index](kit::CPaintManagerUI& pm) {
            Section(pm, "base_macro_setting_Quoll");
            auto* list =
                dynamic_cast<kit::CListUI*>(pm.FindControl("result_marco_file_value_Quoll"));
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->SelectItem(index));
        };
    }
    static void RightButton(kit::CPaintManagerUI& pm) {
        Section(pm, "standard_mouse_keys_setting_Quoll");
        static_cast<kit::CComboUI*>(pm.FindControl("result_standard_mouse_keys_value_Quoll"))
            ->SelectItem(1);
    }
    static void CtrlC(kit::CPaintManagerUI& pm) {
        Section(pm, "user_defined_setting_Quoll");
        auto* ctrl = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl("ctrl_check_Quoll"));
        ASSERT_NE(ctrl, nullptr);
        ctrl->SetCheck(true);
        kit::CInputHook::Dispatch(kit::KeyboardHookEvent{kit::WM_KEYDOWN, kVkC, 0, false, 0});
    }
    // The only button of profile 1 that clicks left.
    static int LeftClickSlot() {
        int found = -1;
        for (const KeySlot& slot : QuollModel::Instance().keyTables[0])
            if (slot.action == KeyAction{0x01, 0x01, 0x00, 0x00}) {
                EXPECT_EQ(found, -1) << "one left click expected";
                found = slot.index;
            }
        return found;
    }
    std::string Label(int slot) const {
        return Control("profile_key_Quoll_" + std::to_string(slot + 1))->GetText();
    }

    std::uint64_t now_ = 100000;
    int dialogs_ = 0;
};

TEST_F(KeyAssignmentTest, TheLabelsShowWhatEachButtonDoes) {
    VirtualQuoll mouse;
    Open(mouse);
    const int left = LeftClickSlot();
    ASSERT_GE(left, 0);
    EXPECT_EQ(Label(left), shell::Localisation::LookUp("*054"));
    for (int slot = 0; slot < 12; ++slot) EXPECT_FALSE(Label(slot).empty()) << slot;
}

TEST_F(KeyAssignmentTest, AButtonGivenCtrlCHoldsItAndTheLastLeftClickIsKept) {
    VirtualQuoll mouse;
    Open(mouse);
    const int left = LeftClickSlot();
    ASSERT_GE(left, 0);
    const int other = left == 3 ? 4 : 3;

    // The last left click may not become a key: the mouse keeps it.
    NextDialog(CtrlC);
    Click("profile_key_Quoll_" + std::to_string(left + 1));
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !world_.messages.empty(); }));
    EXPECT_EQ(world_.messages[0], shell::Localisation::LookUp("*183"));
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(SlotBytes(mouse.image(), 0, left), (std::array<uint8_t, 4>{0x01, 0x01, 0x00, 0x00}));

    // The first mouse-buttons item is always allowed.
    NextDialog(FirstMouseButton);
    Click("profile_key_Quoll_" + std::to_string(other + 1));
    ImageWhen([&](const Image& i) {
        return SlotBytes(i, 0, other) == std::array<uint8_t, 4>{1, 1, 0, 0};
    });
    EXPECT_EQ(SlotBytes(mouse.image(), 0, other), (std::array<uint8_t, 4>{0x01, 0x01, 0x00, 0x00}));
    ASSERT_TRUE(WaitSettled());

    // With a second left click the first one may take Ctrl+C.
    NextDialog(CtrlC);
    Click("profile_key_Quoll_" + std::to_string(left + 1));
    ImageWhen([&](const Image& i) { return SlotBytes(i, 0, left)[0] == 0x02; });
    EXPECT_EQ(SlotBytes(mouse.image(), 0, left), (std::array<uint8_t, 4>{0x02, 0x01, 0x00, 0x06}));
    EXPECT_EQ(Label(left), "Ctrl+C");
    EXPECT_EQ(world_.messages.size(), 1u);
    EXPECT_EQ(dialogs_, 3);
}

TEST_F(KeyAssignmentTest, AReadWhileTheDialogIsOpenDoesNotLoseTheEdit) {
    VirtualQuoll mouse;
    Open(mouse);
    const int left = LeftClickSlot();
    const int slot = left == 3 ? 4 : 3;
    NextDialog([&](kit::CPaintManagerUI& pm) {
        // What a read from the mouse does to the tables.
        QuollModel& model = QuollModel::Instance();
        model.keyTables[0] = KeyTable(model.keyTables[0]);
        CtrlC(pm);
    });
    Click("profile_key_Quoll_" + std::to_string(slot + 1));
    ImageWhen([&](const Image& i) { return SlotBytes(i, 0, slot)[0] == 0x02; });
    EXPECT_EQ(SlotBytes(mouse.image(), 0, slot), (std::array<uint8_t, 4>{0x02, 0x01, 0x00, 0x06}));
    EXPECT_EQ(Label(slot), "Ctrl+C");
}

TEST_F(KeyAssignmentTest, AMacroThatLosesItsLastButtonLeavesTheMouseAndTheOthersFollowTheirMacros) {
    VirtualQuoll mouse;
    // One macro file record (a key press and release), stored three times.
    std::vector<uint8_t> record(240, 0);
    record[1] = 'X';
    const uint8_t events[] = {0x01, 0x04, 0x81, 0x04, 0x00};
    std::copy(std::begin(events), std::end(events), record.begin() + 16);
    const platform::test::TempFolder folder;
    const std::string file = folder / "three.hex";
    quollctl::test::write_file(file, record);
    for (const char* name : {"Aim", "Burst", "Crouch"})
        ASSERT_EQ(quollctl::test::quollctl(mouse, {"macro", "add", name, file}).exit_code, 0)
            << name;
    FlatMacros({u"Aim", u"Burst", u"Crouch"});
    Open(mouse);
    // The page takes its view from its layout; these cases choose from the flat list.
    key_macro::MacroLibrary::Instance().SetFolderView(false);
    const std::vector<DeviceMacro> macros = QuollModel::Instance().deviceMacros;
    ASSERT_EQ(macros.size(), 3u);
    auto macroSlot = [](int id) {
        return std::array<uint8_t, 4>{0x10, static_cast<uint8_t>(id >> 8),
                                      static_cast<uint8_t>(id & 0xFF), 0x00};
    };

    // Buttons 5, 6 and 7 take the three macros; 8 shares the third.
    const std::pair<int, int> assignments[] = {{4, 0}, {5, 1}, {6, 2}, {7, 2}};
    for (const auto& [slot, macro] : assignments) {
        NextDialog(Macro(macro));
        Click("profile_key_Quoll_" + std::to_string(slot + 1));
        const auto expected = macroSlot(macros[static_cast<std::size_t>(macro)].id);
        ImageWhen([&](const Image& i) { return SlotBytes(i, 0, slot) == expected; });
        ASSERT_EQ(SlotBytes(mouse.image(), 0, slot), expected) << slot;
        ASSERT_TRUE(WaitSettled());
    }
    EXPECT_EQ(Label(5), "Burst");

    // Button 5 was the only user of "Aim": it goes, the others move down
    // and their buttons follow them.
    NextDialog(RightButton);
    Click("profile_key_Quoll_5");
    ImageWhen([&](const Image& i) { return SlotBytes(i, 0, 4)[0] == 0x01; });
    ASSERT_TRUE(WaitSettled());
    const Image image = mouse.image();
    const int step = macros[2].id - macros[1].id;
    EXPECT_EQ(SlotBytes(image, 0, 4), (std::array<uint8_t, 4>{0x01, 0x02, 0x00, 0x00}));
    EXPECT_EQ(SlotBytes(image, 0, 5), macroSlot(macros[0].id));
    EXPECT_EQ(SlotBytes(image, 0, 6), macroSlot(macros[0].id + step));
    EXPECT_EQ(SlotBytes(image, 0, 7), macroSlot(macros[0].id + step));
    // The mouse's macro area now begins with "Burst".
    const auto header = static_cast<std::size_t>(macros[0].id - 16);
    EXPECT_EQ(image[header + 1], 'B');
    EXPECT_EQ(image[header + 3], 'u');
    EXPECT_EQ(Label(5), "Burst");
    EXPECT_EQ(Label(7), "Crouch");
}

TEST_F(KeyAssignmentTest, MacrosFromTheFilesAreUploadedOnceAndReusedWhateverTheirCase) {
    VirtualQuoll mouse;
    std::vector<uint8_t> record(240, 0);
    const char name[] = "aim";
    for (std::size_t i = 0; i < 3; ++i) record[2 * i + 1] = static_cast<uint8_t>(name[i]);
    const uint8_t events[] = {0xFD, 0x01, 0xA1, 0x21, 0xFC, 0x00};
    std::copy(std::begin(events), std::end(events), record.begin() + 16);
    const platform::test::TempFolder folder;
    const std::string file = folder / "aim.hex";
    quollctl::test::write_file(file, record);
    ASSERT_EQ(quollctl::test::quollctl(mouse, {"macro", "add", "aim", file}).exit_code, 0);
    FlatMacros({u"Aim", u"Burst", u"Crouch"});
    Open(mouse);
    // The page takes its view from its layout; these cases choose from the flat list.
    key_macro::MacroLibrary::Instance().SetFolderView(false);
    ASSERT_EQ(ImageMacroNames(mouse.image()), std::vector<std::string>{"aim"});
    const int aimId = QuollModel::Instance().deviceMacros[0].id;
    auto macroSlot = [](int id) {
        return std::array<uint8_t, 4>{0x10, static_cast<uint8_t>(id >> 8),
                                      static_cast<uint8_t>(id & 0xFF), 0x00};
    };
    auto assign = [&](int slot, int macro) {
        NextDialog(Macro(macro));
        Click("profile_key_Quoll_" + std::to_string(slot + 1));
        ImageWhen([&](const Image& i) { return SlotBytes(i, 0, slot)[0] == 0x10; });
        ASSERT_TRUE(WaitSettled());
    };

    // "Aim" is the mouse's "aim": reused, nothing uploaded.
    assign(4, 0);
    EXPECT_EQ(SlotBytes(mouse.image(), 0, 4), macroSlot(aimId));
    // "Burst" goes up once, however many buttons take it; then "Crouch".
    assign(5, 1);
    assign(6, 1);
    assign(7, 2);
    Image image = mouse.image();
    ASSERT_EQ(ImageMacroNames(image), (std::vector<std::string>{"aim", "Burst", "Crouch"}));
    const std::vector<DeviceMacro> macros = QuollModel::Instance().deviceMacros;
    EXPECT_EQ(SlotBytes(image, 0, 5), macroSlot(macros[1].id));
    EXPECT_EQ(SlotBytes(image, 0, 6), macroSlot(macros[1].id));
    EXPECT_EQ(SlotBytes(image, 0, 7), macroSlot(macros[2].id));
    // The uploaded events are the file's, terminator included.
    const auto at = static_cast<std::ptrdiff_t>(macros[1].id);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + at, image.begin() + at + 8),
              (std::vector<uint8_t>{0xFD, 0x01, 0x82, 0x04, 0x02, 0x04, 0xFC, 0x00}));

    // Button 5 was the only user of "aim": it goes, the others move down and
    // every button holding them follows.
    NextDialog(RightButton);
    Click("profile_key_Quoll_5");
    ImageWhen([&](const Image& i) { return SlotBytes(i, 0, 4)[0] == 0x01; });
    ASSERT_TRUE(WaitSettled());
    image = mouse.image();
    ASSERT_EQ(ImageMacroNames(image), (std::vector<std::string>{"Burst", "Crouch"}));
    const std::vector<DeviceMacro> moved = QuollModel::Instance().deviceMacros;
    EXPECT_EQ(moved[0].id, aimId);
    EXPECT_EQ(SlotBytes(image, 0, 5), macroSlot(moved[0].id));
    EXPECT_EQ(SlotBytes(image, 0, 6), macroSlot(moved[0].id));
    EXPECT_EQ(SlotBytes(image, 0, 7), macroSlot(moved[1].id));
    EXPECT_EQ(Label(7), "Crouch");
}

}  // namespace
}  // namespace quoll_page::test
