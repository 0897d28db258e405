// The keyboard page end to end in the program's window (offscreen), on a
// simulated Plenn keyboard through the family's library. Tests act as a
// user's clicks would and check the simulator's persisted memory.

#include "plenn_page_fixture.h"

namespace families::test {
namespace {

TEST_F(PlennPageTest, TheLayoutHasEveryNamedControlAndOnlyDefinedTexts) {
    VirtualPlenn keyboard;
    Open(keyboard);
    std::vector<std::string> names = {"FN_Setting", "profile1", "write_data_Plenn", "reset_data_Plenn",
                                      "save_data_Plenn", "import_data_Plenn"};
    // Every key the factory gives a code, the modifier row and the Fn row.
    for (int p = 0x04; p <= 0x65; ++p)
        if (p != 0x32 && p != 0x64) names.push_back(PlennKeyName(p));
    for (int p = 0xB8; p <= 0xD7; ++p) names.push_back(PlennKeyName(p));
    for (const std::string& name : names) EXPECT_NE(Control(name), nullptr) << name;

    const Image bytes = quollctl::test::read_file(std::string(VORTELIN_SKIN_DIR) + "/XML/KeyboardPage.xml");
    const std::string xml(bytes.begin(), bytes.end());
    for (std::size_t at = xml.find("=\"*"); at != std::string::npos; at = xml.find("=\"*", at + 1)) {
        const std::string key = xml.substr(at + 2, 4);
        EXPECT_NE(shell::Localisation::LookUp(key), key) << key;
    }
    for (const char* image : {"key_normal.png", "key_change.png", "key_normal_Spacebar.png", "key_change_Spacebar.png"})
        EXPECT_TRUE(std::filesystem::exists(std::string(VORTELIN_SKIN_DIR) + "/Image/" + image)) << image;
}

TEST_F(PlennPageTest, TheReadNamesEachKeyFromTheFirstTableThatKnowsItsCode) {
    Image image = FactoryImage();
    ASSERT_EQ(image.size(), 2048u);
    image[kProfile] = 1;
    image[kLed] = 3;
    struct Case {
        std::size_t position;
        uint8_t code;
        const char* caption;
        int type;
    };
    const Case cases[] = {
        {0x04, 0x04, "A", kPlennNameKey},             // untouched
        {0x05, 0x29, "Esc", kPlennNameKey},           // another key
        {0x06, 0xA4, "Mute", kPlennNameOwn},          // a media key
        {0x07, 0xE1, "Left Shift", kPlennNameOther},  // a modifier
        {0x08, 0xF5, "0xF5", kPlennNameOther},        // a code no table names
        {0x09, 0x00, "", kPlennNameNone},             // no function
        {0xB8, 0x04, "A", kPlennNameKey},             // the modifier row
        {0xC3, 0xA0, "Scan Next Track", kPlennNameOwn},  // the Fn row
    };
    for (const Case& c : cases) image[kTable1 + c.position] = c.code;
    VirtualPlenn keyboard(image);
    Open(keyboard);
    EXPECT_TRUE(Control<kit::COptionUI>("profile2")->IsSelected());
    EXPECT_TRUE(Control<kit::COptionUI>("led_effect_3_Plenn")->IsSelected());
    for (const Case& c : cases) {
        const std::string name = PlennKeyName(c.position);
        EXPECT_EQ(Caption(name), c.caption) << name;
        ASSERT_NE(page_->Key(name), nullptr) << name;
        EXPECT_EQ(page_->Key(name)->type, c.type) << name;
        EXPECT_EQ(page_->Key(name)->code, c.code) << name;
    }
    // Caps show short legends where names are long.
    EXPECT_EQ(Face("KB_07"), "Shift");
    EXPECT_EQ(Face("KB_09"), "-");
    EXPECT_EQ(Face("KB_05"), "Esc");
    // The other profile keeps its own table.
    Click("profile1");
    EXPECT_EQ(Face("KB_05"), "B");
    EXPECT_EQ(Caption("KB_C3"), "");
}

TEST_F(PlennPageTest, EditsReachTheKeyboardWithTheWriteAfterTheWarning) {
    VirtualPlenn keyboard;
    Open(keyboard);
    const Image before = keyboard.image();
    kit::CControlUI* pending = Control("pending_marker_Plenn");
    ASSERT_NE(pending, nullptr);
    EXPECT_FALSE(pending->IsVisible());
    Click("profile2");
    Assign("KB_04", 0x29);   // A gives Esc
    Assign("KB_B8", 0xE2);   // Left Ctrl gives Left Alt
    Click("FN_Setting");
    ASSERT_TRUE(Control("fn_row_Plenn")->IsVisible());
    Assign("KB_C0", 0xA4);   // Fn + the first key mutes
    EXPECT_EQ(Caption("KB_04"), "Esc");
    EXPECT_NE(Control<kit::CButtonUI>("KB_04")->GetNormalImage().find("key_change.png"), std::string::npos);
    EXPECT_NE(Control<kit::CButtonUI>("KB_05")->GetNormalImage().find("key_normal.png"), std::string::npos);
    Click("led_effect_2_Plenn");
    Click("led_colour_Plenn");
    // Nothing reaches the keyboard before the write, and the page says so.
    EXPECT_EQ(keyboard.image(), before);
    EXPECT_TRUE(pending->IsVisible());

    AnswerWarning();
    Click("write_data_Plenn");
    const auto written = [](const Image& i) {
        return i[kProfile] == 1 && i[kTable1 + 0x04] == 0x29 && i[kTable1 + 0xB8] == 0xE2 &&
               i[kTable1 + 0xC0] == 0xA4 && i[kLed] == 2 && i[kLed + 4] == 0x0A && i[kLed + 5] == 0x80 &&
               i[kLed + 6] == 0xF0;
    };
    const Image after = ImageWhen(written);
    EXPECT_TRUE(written(after));
    // The confirmation speaks the user's language, never a look-up key.
    EXPECT_EQ(warning_, shell::Localisation::LookUp("*987"));
    EXPECT_NE(warning_.find(' '), std::string::npos) << warning_;
    ASSERT_TRUE(WaitSettled());
    // Only what was edited changed; the first profile and the macros stay.
    for (std::size_t at = 0; at < after.size(); ++at) {
        const bool edited = at == kProfile || at == kLed || (at >= kLed + 4 && at <= kLed + 6) ||
                            at == kTable1 + 0x04 || at == kTable1 + 0xB8 || at == kTable1 + 0xC0;
        if (!edited) {
            ASSERT_EQ(after[at], before[at]) << at;
        }
    }
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_FALSE(pending->IsVisible()) << "the keyboard holds every edit";

    // A discarded edit shows the keyboard's key again.
    Assign("KB_05", 0x29);
    EXPECT_TRUE(page_->HasUnappliedEdits());
    page_->DiscardEdits();
    EXPECT_EQ(Caption("KB_05"), "B");
    EXPECT_FALSE(pending->IsVisible());
}

TEST_F(PlennPageTest, SaveImportAndFactoryResetMoveTheWholeMemory) {
    Image start = FactoryImage();
    start[kTable0 + 0x10] = 0x2C;  // M gives Space
    start[0x1D0 + 1] = 'M';        // a macro's name
    VirtualPlenn keyboard(start);
    Open(keyboard);
    filePath_ = temp_.path() + "/saved.bin";
    Click("save_data_Plenn");
    EXPECT_EQ(quollctl::test::read_file(*filePath_), start);

    // Changed on the keyboard, then the file brings the old memory back.
    AnswerWarning();
    Assign("KB_10", 0x05);
    Click("write_data_Plenn");
    ASSERT_EQ(ImageWhen([](const Image& i) { return i[kTable0 + 0x10] == 0x05; })[kTable0 + 0x10], 0x05);
    ASSERT_TRUE(WaitSettled());
    Click("import_data_Plenn");
    EXPECT_EQ(keyboard.image(), start);
    EXPECT_EQ(Caption("KB_10"), "Space bar");

    Click("reset_data_Plenn");
    EXPECT_EQ(keyboard.image(), FactoryImage());
    EXPECT_EQ(Caption("KB_10"), "M");
    EXPECT_EQ(toasts_, (std::vector<std::string>{shell::Localisation::LookUp("*611"), shell::Localisation::LookUp("*614"),
                                                 shell::Localisation::LookUp("*612"), shell::Localisation::LookUp("*613")}));

    // A file of another size never reaches the keyboard.
    quollctl::test::write_file(*filePath_, Image(start.begin(), start.end() - 1));
    Click("import_data_Plenn");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.front(), shell::Localisation::LookUp("*923"));
    EXPECT_EQ(keyboard.image(), FactoryImage());
}

TEST_F(PlennPageTest, ATransferThatFailsSaysWhyAndUnplugReplugReconnects) {
    // The keyboard leaves the bus in the middle of a save: the start-up read
    // (tables, lighting, profile and macros: 315 reports) gets through, the
    // 2048-byte read of the save does not, and the keyboard stays away until
    // it is plugged in again.
    VirtualPlenn keyboard({}, {"--unplug-after", "400", "--never-return"});
    Open(keyboard);
    filePath_ = temp_.path() + "/saved.bin";
    Click("save_data_Plenn");
    // Gone in the middle: the keyboard cannot be reached, and no file is made.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back(), shell::Localisation::LookUp("*081"));
    EXPECT_FALSE(std::filesystem::exists(*filePath_));

    ASSERT_TRUE(shell::test::PumpUntil([&] { return Control("connection_card_Plenn")->IsVisible(); }));
    EXPECT_FALSE(page_->IsConnected());
    EXPECT_FALSE(Control("device_Keyboard_Plenn_page")->IsEnabled());
    // A save asked for anyway finds no keyboard.
    Pm().SendNotify(Control("save_data_Plenn"), kit::DUI_MSGTYPE_CLICK);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_.back(), shell::Localisation::LookUp("*081"));

    keyboard.command("plug");
    ASSERT_TRUE(WaitSettled());
    EXPECT_FALSE(Control("connection_card_Plenn")->IsVisible());
    EXPECT_EQ(Caption("KB_04"), "A");
}

}  // namespace
}  // namespace families::test
