// The Corvix pages' shared panels on a simulated Corvix mouse in either mode:
// section tabs, key labels that open the key dialog (answered by a stand-in),
// DPI rows and pointer controls. Choices are staged and reach the mouse's
// memory only with the write button.

#include "corvix_page_fixture.h"
#include "families/corvix_key_assignment.h"
#include "families/corvix_key_edit.h"
#include "key_edit_driver.h"

namespace families::test {
namespace {

using mouse::KeyAction;

class CorvixPanelsTest : public CorvixPageTest {
  protected:
    std::size_t KeyAt(int table, int key) const { return 0x100 + (32 * table + key) * 3; }
    Image KeyBytes(const Image& i, int table, int key) const {
        return Image(i.begin() + KeyAt(table, key), i.begin() + KeyAt(table, key) + 3);
    }
    std::string KeyLabel(int key) const {
        return Control("profile_key_" + Suffix() + "_" + std::to_string(key + 1))->GetText();
    }
};

TEST_P(CorvixPanelsTest, KeyChoicesAndDpiEditsAreStagedAndTheWriteCommitsThem) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    const Image before = mouse.image();

    // The default tables differ at button 6: DPI up in the first, DPI cycle in the second.
    Click(Name("profile1_"));
    EXPECT_EQ(KeyLabel(5), shell::Localisation::LookUp("*119"));
    Click(Name("profile2_"));
    EXPECT_EQ(KeyLabel(5), shell::Localisation::LookUp("*121"));

    struct Case {
        int key;                // 0-based
        KeyAction chosen;       // the dialog's answer; type 0 keeps what it was given
        Image bytes;            // the button's bytes after the commit
        const char* caption;    // its label afterwards
    };
    const std::vector<Case> cases = {
        {2, {0x01, 0x10, 0, 0}, {0x01, 0x10, 0x00}, "*078"},  // a mouse button
        {5, {0x04, 0x02, 0, 0}, {0x07, 0x02, 0x00}, "*120"},  // DPI down, the controller's function
        {7, {}, {0x07, 0x04, 0x00}, "*418"},                   // the fire key, which the catalogue lacks
        {8, {0x02, 0x00, 0x04, 0}, {0x07, 0x05, 0x00}, "*091"},  // a key stroke the Corvix cannot hold
    };
    std::vector<KeyAction> offered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        editKey_ = [&](mouse::KeySlot& slot) {
            offered.push_back(slot.action);
            EXPECT_EQ(slot.index, c.key);
            if (c.chosen.type != 0) slot.action = c.chosen;
            return true;
        };
        Click("profile_key_" + Suffix() + "_" + std::to_string(c.key + 1));
        EXPECT_EQ(KeyLabel(c.key), shell::Localisation::LookUp(c.caption));
    }
    // The dialog sees the catalogue's action where there is one.
    ASSERT_EQ(offered.size(), cases.size());
    EXPECT_EQ(offered[0], (KeyAction{0x01, 0x04, 0, 0}));  // the middle button
    EXPECT_EQ(offered[1], (KeyAction{0x04, 0x03, 0, 0}));  // DPI cycle
    EXPECT_FALSE(CorvixCanHold(offered[2]));

    Slide(Name("result_DPI4_slider_"), 52);
    EXPECT_EQ(Control(Name("result_DPI4_edit_"))->GetText(), "5200");
    Click(Name("result_DPI4_color_"));
    // Staged only.
    EXPECT_EQ(mouse.image(), before);

    Click(Name("write_data_"));
    const auto committed = [&](const Image& i) {
        bool ok = i[kKeyMode] == 1 && DpiValue(i, 3) == 5200 && i[kDpiColours + 9] == 0x0A &&
                  i[kDpiColours + 10] == 0x80 && i[kDpiColours + 11] == 0xF0;
        for (const Case& c : cases) ok = ok && KeyBytes(i, 1, c.key) == c.bytes;
        return ok;
    };
    const Image after = ImageWhen(committed);
    EXPECT_TRUE(committed(after)) << "key mode " << int(after[kKeyMode]) << ", DPI 4 " << DpiValue(after, 3);
    for (const Case& c : cases) EXPECT_EQ(KeyBytes(after, 1, c.key), c.bytes) << c.key;
    // The first table is as it was.
    for (int key = 0; key < 9; ++key) EXPECT_EQ(KeyBytes(after, 0, key), KeyBytes(before, 0, key)) << key;
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // Read again, the labels show what the mouse holds.
    EXPECT_EQ(KeyLabel(2), shell::Localisation::LookUp("*078"));
}

TEST_P(CorvixPanelsTest, SectionTabsShowTheirSectionsAndEachModeHasItsOwnControls) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    auto* sections = Control<kit::CTabLayoutUI>(Name("Setting_switch_"));
    ASSERT_NE(sections, nullptr);
    const std::vector<std::pair<std::string, int>> tabs = {
        {"advanced_Settings_", 2}, {"led_Settings_", 4}, {"marco_manager_", 1}, {"profile1_", 0}};
    for (const auto& [tab, page] : tabs) {
        Click(Name(tab));
        EXPECT_EQ(sections->GetCurSel(), page) << tab;
    }
    // Only the Corvix itself keeps fire macros.
    EXPECT_EQ(Control(Name("fire_macro_Settings_"))->IsVisible(), !Driver());
    if (!Driver()) {
        Click(Name("fire_macro_Settings_"));
        EXPECT_EQ(sections->GetCurSel(), 5);
    }

    for (const char* pointer : {"mouse_system_speed_", "mouse_system_double_speed_", "mouse_system_screen_speed_",
                                "result_mouse_system_iscontrol_", "result_mouse_system_isscreen_",
                                "result_default_mouse_system_"})
        EXPECT_NE(Control(Name(pointer)), nullptr) << pointer;
    // The driver mode stores no brightness and no lighting switches.
    for (const char* own : {"result_LED_light_all_", "result_LED_light_half_", "result_B4CPI_On_Off_",
                            "result_LCPI_On_Off_", "result_FireFn_On_Off_", "result_SaveKey_On_Off_"})
        EXPECT_EQ(Control(Name(own)) != nullptr, !Driver()) << own;
}

// The Corvix's fire entries: the section edits one, the write button sends it.
class CorvixFireTest : public CorvixPanelsTest {};

TEST_P(CorvixFireTest, AFireEditIsStagedAndTheWriteSendsItsEntryOnly) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    const Image before = mouse.image();
    constexpr std::size_t kEntry = 0x200 + 32 * 2;  // the third preset
    Click(Name("fire_macro_Settings_"));
    Click(Name("gun_M4_"));
    auto* count = Control<kit::CEditUI>(Name("result_fire_gun_count1_"));
    ASSERT_NE(count, nullptr);
    // The factory settings give every preset its shots.
    EXPECT_EQ(count->GetText(), std::to_string(before[kEntry + 8 + 1]));
    count->SetText("12");
    Pm().SendNotify(count, kit::DUI_MSGTYPE_TEXTCHANGED);
    Click(Name("result_fire_color1_"));
    EXPECT_EQ(mouse.image(), before);  // staged only

    Click(Name("write_data_"));
    const Image after = ImageWhen([&](const Image& i) { return i[kEntry + 8 + 1] == 12; });
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[kEntry + 8 + 1], 12);
    EXPECT_EQ(Image(after.begin() + kEntry + 3, after.begin() + kEntry + 6), (Image{0x0A, 0x80, 0xF0}));
    // Nothing else of the fire entries moved.
    for (std::size_t at = 0x200; at < 0x340; ++at) {
        if (at < kEntry || at >= kEntry + 32) {
            EXPECT_EQ(after[at], before[at]) << at;
        }
    }
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// The real key assignment dialog over a Corvix table.
TEST(CorvixKeyDialogTest, OffersOnlyWhatTheCorvixCanHoldAndKeepsWhatItCannotShow) {
    shell::test::EnsureApp();
    kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    mouse::MouseModel tables;
    for (int key = 0; key < 9; ++key)
        tables.keyTables[0].push_back({ActionOfCorvixKey(key == 0 ? CorvixKey{0x01, 0x01, 0} : CorvixKey{}), key});

    struct Case {
        CorvixKey held;
        int special;  // the item of the special functions chosen; -1: none
        KeyAction expected;
        const char* caption;
    };
    const std::vector<Case> cases = {
        {{0x07, 0x04, 0x00}, -1, {kCorvixOnlyAction, 0x07, 0x04, 0x00}, "*418"},  // the fire key stays
        {{0x01, 0x04, 0x00}, 1, {0x04, 0x02, 0, 0}, "*056"},                      // middle button to DPI down
        {{0x07, 0x03, 0x00}, -1, {0x04, 0x03, 0, 0}, "*121"},                     // OK alone keeps DPI cycle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        mouse::KeySlot slot{ActionOfCorvixKey(c.held), 4};
        std::vector<std::string> shown;
        int specials = 0;
        std::string current;
        key_macro::test::KeyEditDriver driver([&](KeyEdit_Quoll& dialog) {
            kit::CPaintManagerUI& pm = dialog.GetPaintManager();
            for (const char* section : {"user_defined_setting_Quoll", "standard_mouse_keys_setting_Quoll",
                                        "special_keys_setting_Quoll", "multimedia_setting_Quoll", "web_setting_Quoll",
                                        "pc_setting_Quoll", "fire_macro_setting_Quoll", "base_macro_setting_Quoll",
                                        "led_switch_setting_Quoll"})
                if (pm.FindControl(section)->IsVisible()) shown.push_back(section);
            auto* special = dynamic_cast<kit::CComboUI*>(pm.FindControl("result_special_keys_value_Quoll"));
            specials = special->GetCount();
            current = pm.FindControl("current_value")->GetText();
            if (c.special >= 0) {
                pm.SendNotify(pm.FindControl("special_keys_setting_Quoll"), kit::DUI_MSGTYPE_CLICK);
                special->SelectItem(c.special);
            }
            key_macro::test::KeyEditDriver::Click(dialog, "btn_ok_Quoll");
        });
        EXPECT_TRUE(EditCorvixKey(kit::WindowHandle::None, slot, tables));
        EXPECT_EQ(slot.action, c.expected);
        EXPECT_EQ(shown, (std::vector<std::string>{"standard_mouse_keys_setting_Quoll", "special_keys_setting_Quoll"}));
        EXPECT_EQ(specials, 4);  // DPI up, down, cycle and the profile switch
        EXPECT_EQ(current, shell::Localisation::LookUp(c.caption));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CorvixPanelsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Driver" : "Corvix"; });
// Only the Corvix itself keeps fire entries.
INSTANTIATE_TEST_SUITE_P(Modes, CorvixFireTest, ::testing::Values(false),
                         [](const auto&) { return "Corvix"; });

}  // namespace
}  // namespace families::test
