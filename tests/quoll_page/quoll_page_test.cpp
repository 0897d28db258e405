// The Quoll page end to end: the program's window and a simulated Quoll.

#include <filesystem>
#include <fstream>

#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_library.h"
#include "quoll_page/quoll_image_transfer.h"
#include "quoll_page_fixture.h"
#include "shell/localisation.h"

namespace quoll_page::test {
using namespace ::mouse;
namespace {


// In this block the shot count sits at +2 and the interval at +3 and +4, high byte first.
constexpr int kFireKeyBlockClassic = 484;

// The report rate is bits 4–5 of its byte: 0x25 gives (0x25 >> 4) & 3 = 2.
int ReportRate(const Image& image) { return (image[kReportRateByte] >> 4) & 0x03; }

// A path in a folder of this test program's own, removed at exit.
std::string TempFile(const std::string& name) {
    // The static folder is created on the first call and shared by every test, so names must not
    // collide between tests.
    static const platform::test::TempFolder folder;
    return folder / name;
}

TEST_F(QuollPageTest, TheReadShowsTheMouse) {
    VirtualQuoll mouse;
    Open(mouse);
    const Image image = mouse.image();
    EXPECT_TRUE(Control("device_Mouse_Quoll_page")->IsEnabled());
    // All seven sliders are checked, whatever the level count.
    for (int level = 1; level <= 7; ++level) {
        auto* slider = Control<kit::CSliderUI>("result_DPI" + std::to_string(level) + "_slider_Quoll");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetValue(), DpiStep(image, level)) << level;
    }
    auto* count = Control<kit::CComboUI>("result_DPI_count_setting_Quoll");
    EXPECT_EQ(count->GetCurSel(), image[kDpiCountByte]);
    // The stored current level counts from 0, so 1 names "result_DPI2_check_Quoll".
    const std::string current = "result_DPI" + std::to_string(image[kCurrentDpiByte] + 1) + "_check_Quoll";
    EXPECT_TRUE(Control<kit::COptionUI>(current)->IsSelected());
    EXPECT_TRUE(Control<kit::COptionUI>("result_report_rate" + std::to_string(ReportRate(image) + 1) +
                                        "_Quoll")
                    ->IsSelected());
    // On this layout all three profiles hold a 12-key table.
    EXPECT_EQ(Page().KeyCount(), 12);
    EXPECT_EQ(QuollModel::Instance().keyTables[2].size(), 12u);
}

// Each single-setting write kind, checked in the simulator's memory.
TEST_F(QuollPageTest, EveryEditReachesTheMouse) {
    VirtualQuoll mouse;
    Open(mouse);
    ExpectEachEditReachesTheMouse({
        {"DPI level 3 slider", [&] { Slide("result_DPI3_slider_Quoll", 11); },
         [](const Image& i) { return DpiStep(i, 3) == 11; }},
        {"DPI level 2 colour", [&] { world_.pickedColour = 0xFF0A80F0u; Click("result_DPI2_color_Quoll"); },
         [](const Image& i) { return i[kDpiColours + 3] == 0x0A && i[kDpiColours + 4] == 0x80 && i[kDpiColours + 5] == 0xF0; }},
        {"DPI count 3", [&] { Control<kit::CComboUI>("result_DPI_count_setting_Quoll")->SelectItem(2); },
         [](const Image& i) { return i[kDpiCountByte] == 2 && i[kCurrentDpiByte] == 2; }},
        {"current DPI level 2", [&] { Select("result_DPI2_check_Quoll"); },
         [](const Image& i) { return i[kCurrentDpiByte] == 1; }},
        {"profile 2", [&] { Click("profile2_Quoll"); },
         [](const Image& i) { return (i[kKeyModeByte] & 0x0F) == 1; }},
        {"lighting: rainbow", [&] { Select("result_LED_mode_rainbow_Quoll"); },
         [](const Image& i) { return i[kLedEffectByte] == 0x81 + 2; }},
        {"lighting: half", [&] { Select("result_LED_light_half_Quoll"); },
         [](const Image& i) { return (i[kStripControl + 9] & 0x80) == 0; }},
        {"lighting: all", [&] { Select("result_LED_light_all_Quoll"); },
         [](const Image& i) { return (i[kStripControl + 9] & 0x80) != 0; }},
        {"lighting speed 5", [&] { Slide("result_mode_speed_Quoll", 5); },
         [](const Image& i) { return i[kStripControl + 8] == 7 - 5; }},
        {"rapid fire 1: 6 shots, 250 ms",
         [&] {
             // Setting text sends no notification; the kill-focus on the count field below commits
             // both fields.
             Control<kit::CEditUI>("result_fire_count1_Quoll")->SetText("6");
             Control<kit::CEditUI>("result_fire_time1_Quoll")->SetText("250");
             Pm().SendNotify(Control("result_fire_count1_Quoll"), kit::DUI_MSGTYPE_KILLFOCUS);
         },
         [](const Image& i) {
             // Six shots are stored as 5, and 250 ms as the bytes 0 and 250.
             return i[kFireKeyBlockClassic + 2] == 5 && i[kFireKeyBlockClassic + 3] == 0 &&
                    i[kFireKeyBlockClassic + 4] == 250;
         }},
    });
    // gtest streams the message only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(world_.messages.empty()) << world_.messages.front();
}

TEST_F(QuollPageTest, ANewReportRateRestartsTheMouseAndMarksItsIcon) {
    VirtualQuoll mouse;
    Open(mouse);
    const int before = ReportRate(mouse.image());
    // Rate 3 is chosen unless it is already in use, in which case rate 1 is chosen, so the click
    // always changes the rate.
    const int chosen = before == 3 ? 1 : 3;  // icon number chosen + 1
    auto* icon = Control<kit::CButtonUI>("result_report_icon_rate" + std::to_string(chosen + 1) + "_Quoll");
    // The pushed image is captured before the click so that it can later be compared with the
    // icon's normal image.
    const std::string pushed = icon->GetPushedImage();
    Click("result_report_icon_rate" + std::to_string(chosen + 1) + "_Quoll");
    const Image image = ImageWhen([&](const Image& i) { return ReportRate(i) == chosen; });
    EXPECT_EQ(ReportRate(image), chosen);
    ASSERT_TRUE(WaitSettled());
    // After settling, no restart should remain pending.
    EXPECT_FALSE(Page().IsResetPending());
    EXPECT_TRUE(Control<kit::COptionUI>("result_report_rate" + std::to_string(chosen + 1) + "_Quoll")->IsSelected());
    // The icon of the rate in use looks pressed: its pushed image is its normal one now.
    EXPECT_EQ(icon->GetNormalImage(), pushed);
    // The icon of the rate in use again sends nothing.
    recorder_.events.clear();
    // A second click on the icon of the rate now in use is expected to send nothing.
    Click("result_report_icon_rate" + std::to_string(chosen + 1) + "_Quoll");
    // A fixed pump is used because the test expects no event, and PumpUntil would have nothing to
    // wait for.
    shell::test::Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder_.Count("WRITE_QuollDATA"), 0);
}

TEST_F(QuollPageTest, ResetWritesTheDefaultFileAndReadsTheMouseAgain) {
    VirtualQuoll mouse;
    Open(mouse);
    const Image file2 = quollctl::test::read_file(QuollImageTransfer::DefaultFilePath(2));
    // The default file must be a whole 2048-byte image so that it can be compared with the entire
    // simulator image.
    ASSERT_EQ(file2.size(), 2048u);
    Click("reset_data_Quoll_2");
    const Image image = ImageWhen([&](const Image& i) { return i == file2; });
    EXPECT_EQ(image, file2);
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(Page().IsConnected());
    EXPECT_TRUE(world_.messages.empty()) << world_.messages.front();
    // The combo shows the file's count, so the page read the mouse again after the reset.
    EXPECT_EQ(Control<kit::CComboUI>("result_DPI_count_setting_Quoll")->GetCurSel(), file2[kDpiCountByte]);

    // Cancelled at the question: nothing happens.
    world_.confirm = false;
    recorder_.events.clear();
    // world_.confirm is false here, so the confirmation dialog answers no.
    Click("reset_data_Quoll_1");
    shell::test::Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder_.Count("WRITE_QuollDATA"), 0);
}

TEST_F(QuollPageTest, SaveWritesTheMousesImageAndImportRefusesBadFiles) {
    VirtualQuoll mouse;
    Open(mouse);
    const Image original = mouse.image();

    world_.savePath = TempFile("saved.bin");
    Click("save_data_Quoll");
    // The test waits for the file to exist, then for the page to settle, before comparing the
    // file's content.
    ASSERT_TRUE(shell::test::PumpUntil([&] { return std::filesystem::exists(*world_.savePath); }));
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(quollctl::test::read_file(*world_.savePath), original);
    // Exactly one toast, the localised text looked up under "*611".
    EXPECT_EQ(world_.toasts, std::vector<std::string>{shell::Localisation::LookUp("*611")});

    // A file that cannot be written is said so, and nothing is left behind.
    world_.savePath = TempFile("no-such-folder/saved.bin");
    // The parent folder does not exist, so the write fails and the user sees "*486".
    Click("save_data_Quoll");
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !world_.messages.empty(); }));
    EXPECT_EQ(world_.messages.front(), shell::Localisation::LookUp("*486"));
    ASSERT_TRUE(WaitSettled());

    struct Case {
        const char* what;
        Image bytes;
    };
    Image badChecksum = original;
    // Bytes 163 and 45 are both altered so that the block's content and its checksum no longer
    // agree.
    badChecksum[163] ^= 0xFF;  // the settings block's checksum
    badChecksum[45] ^= 0x01;
    const Case cases[] = {
        {"2047 bytes", Image(original.begin(), original.end() - 1)},
        {"2049 bytes", [&] { Image b = original; b.push_back(0); return b; }()},
        {"a bad block checksum", badChecksum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The messages are cleared so each case waits for its own refusal.
        world_.messages.clear();
        world_.openPath = TempFile("import.bin");
        quollctl::test::write_file(*world_.openPath, c.bytes);
        Click("import_data_Quoll");
        ASSERT_TRUE(shell::test::PumpUntil([&] { return !world_.messages.empty(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(WaitSettled());
        // A refused import leaves the mouse's image unchanged and the page connected.
        EXPECT_EQ(mouse.image(), original);
        EXPECT_TRUE(Page().IsConnected());
    }
    // Only the earlier successful save produced a toast.
    EXPECT_EQ(world_.toasts.size(), 1u) << "refusals confirm nothing";

    // A good file goes in whole.
    Image changed = original;
    world_.openPath = TempFile("good.bin");
    quollctl::test::write_file(*world_.openPath, quollctl::test::read_file(QuollImageTransfer::DefaultFilePath(3)));
    world_.messages.clear();
    Click("import_data_Quoll");
    const Image file3 = quollctl::test::read_file(QuollImageTransfer::DefaultFilePath(3));
    // The import goes in whole: the image matches file 3 byte for byte.
    EXPECT_EQ(ImageWhen([&](const Image& i) { return i == file3; }), file3);
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(world_.messages.empty()) << world_.messages.front();
    // The confirmation comes once the restarted mouse holds the file.
    EXPECT_TRUE(shell::test::PumpUntil([&] { return world_.toasts.size() == 2; }));
    EXPECT_EQ(world_.toasts.back(), shell::Localisation::LookUp("*612"));
}

TEST_F(QuollPageTest, TheMousesOwnButtonsShowAtOnce) {
    VirtualQuoll mouse;
    Open(mouse);
    // This command acts as the mouse's own button, changing the level without the page.
    mouse.command("dpi 5");
    EXPECT_TRUE(shell::test::PumpUntil(
        [&] { return Control<kit::COptionUI>("result_DPI5_check_Quoll")->IsSelected(); }));
    EXPECT_EQ(Page().reportedLevel(), 5);
    // Another tab is opened first, so the check below shows that a profile change brings tab 0
    // back to the front.
    Click("advanced_Settings_Quoll");
    mouse.command("profile 1");  // the mouse counts profiles from 0
    EXPECT_TRUE(shell::test::PumpUntil([&] { return QuollModel::Instance().currentProfile == 1; }));
    // The buttons of that profile come to the front.
    EXPECT_EQ(Control<kit::CTabLayoutUI>("Setting_switch_Quoll")->GetCurSel(), 0);
    EXPECT_EQ(Page().reportedProfile(), 1);
}

TEST_F(QuollPageTest, AStripMouseHasTwoProfilesAndItsSpeedSliderWritesOnlyTheMode) {
    // The "strip" simulator gives the strip layout, with two profiles.
    VirtualQuoll mouse("strip");
    Open(mouse);
    EXPECT_EQ(Page().Layout(), kLayoutStrip);
    EXPECT_FALSE(Control("profile3_Quoll")->IsVisible());
    // The third profile's tab is hidden and its key table stays empty.
    EXPECT_TRUE(QuollModel::Instance().keyTables[2].empty());
    const Image before = mouse.image();
    Slide("result_mode_speed_Quoll", 2);
    ASSERT_TRUE(WaitSettled());
    Select("result_LED_mode_waltz_Quoll");
    const Image after = ImageWhen([](const Image& i) { return i[kLedEffectByte] == 4; });
    EXPECT_EQ(after[kLedEffectByte], 4);
    // The 16 bytes from kStripControl are unchanged after both the speed slide and the waltz
    // effect.
    EXPECT_TRUE(std::equal(after.begin() + kStripControl, after.begin() + kStripControl + 16,
                           before.begin() + kStripControl));
}

TEST_F(QuollPageTest, TheLightingPreviewShowsTheChosenEffectAndNothingMovesWhenOff) {
    VirtualQuoll mouse;
    Open(mouse);
    auto* preview = Control<kit::CGifAnimUI>("mouse_led_gif_Quoll");
    ASSERT_NE(preview, nullptr);
    // Each row gives an effect's preview picture and whether it animates; only "off" stays still.
    const struct {
        const char* mode;
        const char* picture;
        bool moves;
    } rows[] = {
        {"result_LED_mode_off_Quoll", "led_preview_off.gif", false},
        {"result_LED_mode_DPI_color_breath_Quoll", "led_preview_breathing.gif", true},
        {"result_LED_mode_rainbow_Quoll", "led_preview.gif", true},
        {"result_LED_mode_waltz_Quoll", "led_preview_waltz.gif", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        Select(row.mode);
        EXPECT_EQ(preview->GetBkImage(), std::string("file='Image/Quoll/") + row.picture + "'");
        EXPECT_EQ(preview->GetFrameCount() > 1, row.moves);
        // Each selection's write finishes before the next row starts.
        ASSERT_TRUE(WaitSettled());
    }
}

TEST_F(QuollPageTest, PointerSettingsAreReadAtStartShownAndHandedBack) {
    VirtualQuoll mouse;
    Open(mouse);
    Click("advanced_Settings_Quoll");
    auto* speed = Control<kit::CSliderUI>("mouse_system_speed_Quoll");
    auto* precision = Control<kit::COptionUI>("result_mouse_system_iscontrol_Quoll");
    EXPECT_TRUE(precision->IsSelected());
    // The shown values 4, 7 and 3 are the ones FakePointer reports.
    EXPECT_EQ(speed->GetValue(), 4);
    EXPECT_EQ(Control<kit::CSliderUI>("mouse_system_double_speed_Quoll")->GetValue(), 7);
    EXPECT_EQ(Control<kit::CSliderUI>("mouse_system_screen_speed_Quoll")->GetValue(), 3);
    // The desktop keeps no wheel setting here: the page says so.
    EXPECT_TRUE(Control("pointer_hint_Quoll")->IsVisible());
    // Reading the settings at start hands nothing back to the desktop.
    EXPECT_TRUE(world_.applied.empty());

    Slide("mouse_system_double_speed_Quoll", 9);
    // No pump is done first, so the slider is expected to hand its settings back at once.
    ASSERT_FALSE(world_.applied.empty());
    EXPECT_EQ(world_.applied.back().doubleClickLevel, 9);
    Select("result_mouse_system_isscreen_Quoll");
    EXPECT_TRUE(world_.applied.back().oneScreen);
    // While oneScreen is chosen, the screen-speed slider is disabled.
    EXPECT_FALSE(Control("mouse_system_screen_speed_Quoll")->IsEnabled());

    Click("result_default_mouse_system_Quoll");
    // The defaults handed back equal a default-constructed PointerLevels, and the page then shows
    // precision off and speed 6.
    EXPECT_EQ(world_.applied.back(), platform::PointerLevels{});
    EXPECT_FALSE(precision->IsSelected());
    EXPECT_EQ(speed->GetValue(), 6);
    EXPECT_TRUE(Control("mouse_system_screen_speed_Quoll")->IsEnabled());
    // Pointer settings are the desktop's, not the mouse's: nothing was written.
    EXPECT_EQ(recorder_.Count("WRITE_QuollDATA"), 0);
}

TEST_F(QuollPageTest, AMouseWithADamagedConfigurationGetsDefaultSettingsOne) {
    VirtualQuoll mouse;
    Open(mouse);
    Image damaged = mouse.image();
    // The checksum byte is XORed, so the content no longer matches it.
    damaged[163] ^= 0x55;  // the settings block's checksum no longer matches
    const std::string file = TempFile("damaged.bin");
    quollctl::test::write_file(file, damaged);
    // The forced load puts the damaged image onto the simulator.
    const auto load = quollctl::test::quollctl(mouse, {"load", "--force", file});
    ASSERT_EQ(load.exit_code, 0) << load.err;
    mouse.command("unplug");
    // The test waits for the page to see the unplug before plugging in again, so the page makes a
    // fresh read.
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !Page().IsConnected(); }));
    mouse.command("plug");

    // Plugged in again, the mouse is read, found damaged and repaired.
    const Image file1 = quollctl::test::read_file(QuollImageTransfer::DefaultFilePath(1));
    // The repair writes default file 1 and then tells the user "*488".
    EXPECT_EQ(ImageWhen([&](const Image& i) { return i == file1; }), file1);
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !world_.messages.empty(); }));
    EXPECT_EQ(world_.messages.front(), shell::Localisation::LookUp("*488"));
    // Once back, the repaired mouse is read and shown.
    EXPECT_TRUE(shell::test::PumpUntil([&] { return Page().IsConnected() && Settled(); }, std::chrono::seconds(20)));
}

}  // namespace
}  // namespace quoll_page::test

namespace quoll_page::test {
namespace {

// The macro section: the macros on disk are read when the page is built and
// shown in the folder page its layout names.
TEST_F(QuollPageTest, TheMacroTabShowsTheMacroFolder) {
    namespace fs = std::filesystem;
    const fs::path root = TempFile("macro-root");
    // Files left in the shared temp folder by an earlier run are removed first.
    fs::remove_all(root);
    fs::create_directories(root / "MacroMouseQuollData");
    ASSERT_TRUE(key_macro::WriteMacroFile({key_macro::MakeMacroEntry(u"Fire", {0xFD, 0x01, 0x82, 0x04, 0xFC, 0x00})},
                                          (root / "MacroMouseQuollData" / "Guns.hex").string()));
    // The root is set before Open because the macros are read when the page is built.
    key_macro::MacroLibrary::Instance().SetRoot(root.string());
    VirtualQuoll mouse;
    Open(mouse);

    EXPECT_EQ(QuollModel::Instance().macroViewMode, 1) << "the layout names the folder page";
    EXPECT_TRUE(key_macro::MacroLibrary::Instance().IsFolderView());
    ASSERT_NE(key_macro::MacroLibrary::Instance().File(u"Guns"), nullptr);
    Click("marco_manager_Quoll");
    EXPECT_EQ(Control<kit::CTabLayoutUI>("Setting_switch_Quoll")->GetCurSel(), 1);
    auto* tree = Control<kit::CTreeViewUI>("Marco_Info_list_Quoll");
    ASSERT_NE(tree, nullptr);
    // Only nodes without a name count as shown entries.
    auto shown = [&] {
        std::vector<std::string> texts;
        for (int i = 0; i < tree->GetCount(); ++i)
            if (tree->GetNode(i)->GetName().empty()) texts.push_back(tree->GetNode(i)->GetItemText());
        return texts;
    };
    // Before the file is opened, only the file itself is listed.
    ASSERT_EQ(shown(), (std::vector<std::string>{"Guns"})) << "a file's macros come when it is opened";
    for (int i = 0; i < tree->GetCount(); ++i)
        if (tree->GetNode(i)->GetItemText() == "Guns") tree->GetNode(i)->GetFolderButton()->Activate();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Guns", "Fire"}));
    // The folder is removed so later tests in the same temp folder start without it.
    fs::remove_all(root);
}

}  // namespace
}  // namespace quoll_page::test
