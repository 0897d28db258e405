// The Corvix pages end to end in the program's window (offscreen), on a
// simulated Corvix mouse in either mode through the family's own library.
// Tests act as a user's clicks would and check the simulator's persisted
// memory: edits are staged and reach the mouse only with the write button.

#include "corvix_page_fixture.h"

namespace families::test {
namespace {

// Checks that every control name the page code looks up exists in this mode, and that every
// localised key used by the mode's layout file is defined.
TEST_P(CorvixPageTest, TheLayoutHasEveryNamedControlAndOnlyDefinedTexts) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    std::vector<std::string> names = {
        "profile1_", "profile2_", "result_LED_status_on_", "result_LED_status_off_",
        "result_LED_mode_DPI_color_breath_", "result_LED_mode_DPI_light_on_", "result_LED_mode_rainbow_",
        "result_LED_mode_random_leisure_", "result_LED_mode_random_sleep_", "result_LED_mode_random_sport_",
        "result_LED_mode_off_", "led_Speed_", "led_light_", "led_Speed_dispaly_", "led_light_display_",
        "result_middle_key_switch_pro_", "result_cpi_key_switch_pro_", "result_gun_key_switch_pro_",
        "result_fire_count_", "result_fire_time_", "result_fire_continue_", "write_data_", "save_data_",
        "import_data_", "web_data_"};
    // Controls that only one mode has: the driver page's numbered switch options, and the Corvix
    // page's brightness and on/off switches.
    const std::vector<std::string> own =
        Driver() ? std::vector<std::string>{"result_middle_key_switch_pro1_", "result_middle_key_switch_pro2_",
                                            "result_cpi_key_switch_pro1_", "result_cpi_key_switch_pro2_",
                                            "result_gun_key_switch_pro2_"}
                 : std::vector<std::string>{"result_LED_light_all_", "result_LED_light_half_",
                                            "result_B4CPI_On_Off_", "result_LCPI_On_Off_",
                                            "result_FireFn_On_Off_", "result_SaveKey_On_Off_"};
    names.insert(names.end(), own.begin(), own.end());
    // Adds the suffix in place. The numbered names below put the number after the suffix, as in
    // profile_key_Corvix_1, so they are built by hand.
    for (std::string& name : names) name = Name(name);
    for (int n = 1; n <= 9; ++n) names.push_back("profile_key_" + Suffix() + "_" + std::to_string(n));
    for (int n = 1; n <= 3; ++n) names.push_back("reset_data_" + Suffix() + "_" + std::to_string(n));
    // Seven levels times four parts make 28 names, from result_DPI1_slider_ to result_DPI7_color_,
    // each with the suffix.
    for (int n = 1; n <= 7; ++n)
        for (const char* part : {"slider_", "check_", "edit_", "color_"})
            names.push_back(Name("result_DPI" + std::to_string(n) + "_" + part));
    for (const std::string& name : names) EXPECT_NE(Control(name), nullptr) << name;

    const Image bytes = quollctl::test::read_file(std::string(VORTELIN_SKIN_DIR) + "/XML/MousePage_" + Suffix() + ".xml");
    const std::string xml(bytes.begin(), bytes.end());
    // Visits each attribute value that starts with an asterisk. at points at =" so at + 2 is the
    // asterisk, and the key is the asterisk plus three characters: text="*492" gives *492. The
    // search resumes one past each hit.
    for (std::size_t at = xml.find("=\"*"); at != std::string::npos; at = xml.find("=\"*", at + 1)) {
        const std::string key = xml.substr(at + 2, 4);
        // A lookup that returns the key unchanged counts as undefined.
        EXPECT_NE(shell::Localisation::LookUp(key), key) << key;
    }
}

TEST_P(CorvixPageTest, TheReadShowsTheMouseAndEditsReachItOnlyWithTheWriteButton) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    const Image before = mouse.image();
    // Level n's edit label must show the read's value for zero-based level n - 1.
    for (int level = 0; level < 7; ++level)
        EXPECT_EQ(Control<kit::CLabelUI>(Name("result_DPI" + std::to_string(level + 1) + "_edit_"))->GetText(),
                  std::to_string(DpiValue(before, level)));
    // Every button of the default configuration has a name, its own functions too.
    for (int key = 1; key <= 9; ++key)
        EXPECT_FALSE(Control("profile_key_" + Suffix() + "_" + std::to_string(key))->GetText().empty()) << key;

    // Each action sets a byte the commit check reads. profile2_ sets key mode 1, and DPI3's slider
    // at 35 becomes 35 × 100 = 3500. The picker's fixed colour lands as 0A 80 F0 at kDpiColours +
    // 3, the second level's three bytes. DPI5's check makes the word's level byte 4, status off
    // gives 0, random sport gives mode 5, and the speed is 7.
    Click(Name("profile2_"));
    Click(Name("result_LED_mode_random_sport_"));
    Click(Name("result_LED_status_off_"));
    Slide(Name("led_Speed_"), 7);
    Slide(Name("result_DPI3_slider_"), 35);
    Click(Name("result_DPI2_color_"));
    Click(Name("result_DPI5_check_"));
    Type(Name("result_fire_count_"), "6");
    Type(Name("result_fire_time_"), "80");
    if (!Driver()) {
        Click(Name("result_LED_light_all_"));  // the default files light half
        Click(Name("result_SaveKey_On_Off_"));  // off in every default file
        Click(Name("result_gun_key_switch_pro_"));
    }
    // Staged only: the mouse holds what it held.
    EXPECT_EQ(mouse.image(), before);
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    Click(Name("write_data_"));
    // ImageWhen polls the persisted memory against this check. The Corvix-only bytes are
    // brightness 10, and switch and press type 1, set by the three clicks above.
    const auto committed = [&](const Image& i) {
        bool ok = i[kKeyMode] == 1 && DpiValue(i, 2) == 3500 && i[kDpiColours + 3] == 0x0A &&
                  i[kDpiColours + 4] == 0x80 && i[kDpiColours + 5] == 0xF0 && i[kFireCount] == 6 &&
                  i[kFireTime] == 80 && i[kLedDpiWord] == 4 && i[kLedDpiWord + 1] == 0 &&
                  i[kLedDpiWord + 2] == 5 && i[kLedDpiWord + 3] == 7;
        if (!Driver())
            ok = ok && i[kLedControl] == 10 && i[kSwitches + 3] == 1 && i[kPressTypes + 2] == 1;
        return ok;
    };
    const Image after = ImageWhen(committed);
    // Prints each checked byte, so a mismatch shows which byte differs.
    EXPECT_TRUE(committed(after)) << "key mode " << int(after[kKeyMode]) << ", DPI 3 " << DpiValue(after, 2)
                                  << ", fire " << int(after[kFireCount]) << "/" << int(after[kFireTime])
                                  << ", LED/DPI word " << int(after[kLedDpiWord]) << " " << int(after[kLedDpiWord + 1])
                                  << " " << int(after[kLedDpiWord + 2]) << " " << int(after[kLedDpiWord + 3])
                                  << ", brightness " << int(after[kLedControl]) << ", switch "
                                  << int(after[kSwitches + 3]) << ", press " << int(after[kPressTypes + 2]);
    // Waiting for the page to settle lets any error message arrive before messages_ is checked.
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    // In driver mode, the word file in the data folder holds exactly the four bytes sent: level 4,
    // off, mode 5, step 7.
    if (Driver()) {
        // The program keeps the word the mouse was given, for the next start.
        EXPECT_EQ(quollctl::test::read_file(WordFile()), (Image{4, 0, 5, 7}));
    }
}

TEST_P(CorvixPageTest, SaveWritesTheFileAndImportBringsItBack) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    // The saved file is compared with this image byte by byte, so in driver mode its LED/DPI word
    // is first replaced by the page model's word.
    Image original = mouse.image();
    if (Driver()) {
        // The program's LED/DPI word stands in the saved image.
        const auto word = page_->Model().LedDpiBytes();
        std::copy(word.begin(), word.end(), original.begin() + kLedDpiWord);
    }
    // Set before the click, so the save dialog answers with this path.
    filePath_ = dataFolder_ + "/saved.bin";
    Click(Name("save_data_"));
    ASSERT_TRUE(shell::test::PumpUntil([&] { return std::filesystem::exists(*filePath_); }));
    ASSERT_TRUE(WaitSettled());
    const Image saved = quollctl::test::read_file(*filePath_);
    // The size follows the mode: 40960 bytes for the driver image, 2048 for the Corvix one.
    ASSERT_EQ(saved.size(), Driver() ? 40960u : 2048u);
    ASSERT_EQ(saved.size(), original.size());
    // Driver mode: the settings block's check byte follows the word.
    for (std::size_t at = 0; at < saved.size(); ++at) {
        // Byte 0xFF is skipped in driver mode, because writing the program's word changes the
        // settings block's check byte.
        if (!(Driver() && at == 0xFF)) {
            ASSERT_EQ(saved[at], original[at]) << at;
        }
    }

    // Changed and committed, then the file brings the old settings back.
    Slide(Name("result_DPI1_slider_"), 77);
    Click(Name("write_data_"));
    ImageWhen([](const Image& i) { return DpiValue(i, 0) == 7700; });
    ASSERT_TRUE(WaitSettled());
    Click(Name("import_data_"));
    EXPECT_EQ(ImageWhen([&](const Image& i) { return i == saved; }), saved);
    ASSERT_TRUE(WaitSettled());
    // Each went through and said so briefly.
    EXPECT_TRUE(shell::test::PumpUntil([&] { return toasts_.size() == 3; }));
    EXPECT_EQ(toasts_, (std::vector<std::string>{shell::Localisation::LookUp("*611"), shell::Localisation::LookUp("*614"),
                                                 shell::Localisation::LookUp("*612")}));
    EXPECT_EQ(Control<kit::CLabelUI>(Name("result_DPI1_edit_"))->GetText(), std::to_string(DpiValue(saved, 0)));

    // A file of another size never reaches the mouse.
    quollctl::test::write_file(*filePath_, Image(saved.begin(), saved.end() - 1));
    Click(Name("import_data_"));
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_.front(), shell::Localisation::LookUp("*482"));
    EXPECT_EQ(mouse.image(), saved);
    EXPECT_EQ(toasts_.size(), 3u) << "a refusal confirms nothing";
}

TEST_P(CorvixPageTest, StagedEditsAreMarkedAndLeavingAsksToApplyDiscardOrStay) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    const Image before = mouse.image();
    auto* devices = Control<kit::CComboUI>("device_combo");
    auto* shown = Control<kit::CTabLayoutUI>("tab_switch");
    ASSERT_TRUE(devices && shown);
    // The main layout's device order: the keyboard, then the two Corvix pages.
    const int here = Driver() ? 2 : 1;
    const int elsewhere = 0;
    devices->SelectItem(here);
    ASSERT_TRUE(shell::test::PumpUntil([&] { return shown->GetCurSel() == here; }));

    kit::CControlUI* marker = Control(Name("pending_marker_"));
    ASSERT_NE(marker, nullptr);
    // The marker stays hidden until an edit is staged; moving DPI1 to 77 shows it.
    EXPECT_FALSE(marker->IsVisible());
    Slide(Name("result_DPI1_slider_"), 77);
    EXPECT_TRUE(marker->IsVisible()) << "a staged edit waits for the write button";
    EXPECT_TRUE(page_->HasUnappliedEdits());
    // Cancel: the user stays, with the edit and the device choice as they were.
    unappliedAnswer_ = shell::UnappliedChoice::Cancel;
    // With Cancel, the switch asks once, and both the tab and the combo stay on this page.
    devices->SelectItem(elsewhere);
    ASSERT_TRUE(shell::test::PumpUntil([&] { return unappliedAsked_.size() == 1; }));
    EXPECT_EQ(unappliedAsked_.front(), page_);
    EXPECT_EQ(shown->GetCurSel(), here);
    EXPECT_EQ(devices->GetCurSel(), here);
    EXPECT_TRUE(marker->IsVisible());

    // Discard: the page shows the mouse again and a later commit sends none of it.
    unappliedAnswer_ = shell::UnappliedChoice::Discard;
    // Discard lets the switch happen, drops the staged edit and shows level 1 from the mouse
    // again.
    devices->SelectItem(elsewhere);
    ASSERT_TRUE(shell::test::PumpUntil([&] { return shown->GetCurSel() == elsewhere; }));
    EXPECT_FALSE(page_->HasUnappliedEdits());
    EXPECT_EQ(Control(Name("result_DPI1_edit_"))->GetText(), std::to_string(DpiValue(before, 0)));
    devices->SelectItem(here);
    ASSERT_TRUE(shell::test::PumpUntil([&] { return shown->GetCurSel() == here; }));
    // Coming back asks nothing, since no edit is staged, so the count stays at 2.
    EXPECT_EQ(unappliedAsked_.size(), 2u) << "nothing to ask about any more";
    Slide(Name("result_DPI2_slider_"), 33);
    Click(Name("write_data_"));
    const Image written = ImageWhen([](const Image& i) { return DpiValue(i, 1) == 3300; });
    // Level 0 still holds its old value, so the discarded 7700 never reached the mouse.
    EXPECT_EQ(DpiValue(written, 0), DpiValue(before, 0));
    ASSERT_TRUE(WaitSettled());
    EXPECT_FALSE(marker->IsVisible());

    // Apply on close: the window closes once the mouse holds the edit.
    Slide(Name("result_DPI1_slider_"), 77);
    unappliedAnswer_ = shell::UnappliedChoice::Apply;
    const kit::WindowHandle window = frame_->GetHWND();
    // Closing with a staged edit asks a third time. Apply writes 7700 first, and only then does
    // the window go away, within 20 s.
    frame_->Close();
    EXPECT_EQ(DpiValue(ImageWhen([](const Image& i) { return DpiValue(i, 0) == 7700; }), 0), 7700);
    EXPECT_TRUE(shell::test::PumpUntil([&] { return !kit::IsWindow(window); }, 20s));
    EXPECT_EQ(unappliedAsked_.size(), 3u);
    // The window no longer exists, so frame_ is cleared before TearDown uses it.
    frame_ = nullptr;
}

TEST_P(CorvixPageTest, TheResetButtonsWriteTheDefaultFiles) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    // Each reset file, in the order 2, 3, 1, must reach the mouse byte for byte and update the
    // level 7 label.
    for (int n : {2, 3, 1}) {
        SCOPED_TRACE(n);
        const Image file = quollctl::test::read_file(DefaultFile(n));
        ASSERT_FALSE(file.empty()) << DefaultFile(n);
        Click("reset_data_" + Suffix() + "_" + std::to_string(n));
        EXPECT_EQ(ImageWhen([&](const Image& i) { return i == file; }), file);
        ASSERT_TRUE(WaitSettled());
        EXPECT_EQ(Control<kit::CLabelUI>(Name("result_DPI7_edit_"))->GetText(), std::to_string(DpiValue(file, 6)));
    }
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // Three resets give three identical toasts and no message.
    EXPECT_EQ(toasts_, std::vector<std::string>(3, shell::Localisation::LookUp("*613")));
}

TEST_P(CorvixPageTest, TheMousesButtonsShowAndUnplugReplugReconnects) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    // dpi 6 and profile 1 are commands to the simulator; the page must follow them by selecting
    // level 6's check and setting key mode 1.
    if (!Driver()) {  // only the Corvix itself reports its buttons
        mouse.command("dpi 6");
        EXPECT_TRUE(shell::test::PumpUntil(
            [&] { return Control<kit::COptionUI>(Name("result_DPI6_check_"))->IsSelected(); }));
        mouse.command("profile 1");
        EXPECT_TRUE(shell::test::PumpUntil([&] { return page_->Model().keyMode == 1; }));
        auto* tab = Control<kit::CButtonUI>(Name("profile2_"));  // marked as the table in use
        // The tab in use shows its pushed image as its normal one.
        EXPECT_EQ(tab->GetNormalImage(), tab->GetPushedImage());
    }
    // Unplugging shows the connection card and disables the page control.
    mouse.command("unplug");
    ASSERT_TRUE(shell::test::PumpUntil([&] { return Control(Name("connection_card_"))->IsVisible(); }));
    EXPECT_FALSE(page_->IsConnected());
    EXPECT_FALSE(Control(Name("device_Mouse_") + "_page")->IsEnabled());

    if (Driver()) {
        // Nothing is saved without a mouse, whatever asks for it.
        filePath_ = dataFolder_ + "/not-saved.bin";
        // SendNotify delivers the click even though the page is disabled. Once the worker stops
        // and a further 50 ms pass, no file may exist.
        Pm().SendNotify(Control(Name("save_data_")), kit::DUI_MSGTYPE_CLICK);
        ASSERT_TRUE(shell::test::PumpUntil([&] { return !frame_->IsWorkerRunning(); }));
        shell::test::Pump(50ms);
        EXPECT_FALSE(std::filesystem::exists(*filePath_));
    }

    // Plugging back in must bring the page to settled and hide the card.
    mouse.command("plug");
    ASSERT_TRUE(WaitSettled());
    EXPECT_FALSE(Control(Name("connection_card_"))->IsVisible());
}

// Two instances of every test, named Corvix for false and Driver for true.
INSTANTIATE_TEST_SUITE_P(Modes, CorvixPageTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Driver" : "Corvix"; });

}  // namespace
}  // namespace families::test
