// The keyboard page end to end in the program's window (offscreen), on a
// simulated Plenn keyboard through the family's library. Tests act as a
// user's clicks would and check the simulator's persisted memory.

#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "families/dialog_key_setting.h"
#include "platform/app_folders.h"
#include "platform/device_interface_notifier.h"
#include "shell/localisation.h"
#include "shell/main_frame.h"
#include "shell/warrning_message.h"
#include "page_test_doubles.h"
#include "shell_test_support.h"
#include "support/child_process.h"
#include "support/virtual_quoll.h"

namespace families::test {
namespace {

using namespace std::chrono_literals;
using Image = std::vector<uint8_t>;

// Addresses in the keyboard's memory.
constexpr std::size_t kProfile = 0x000;
constexpr std::size_t kLed = 0x008;
constexpr std::size_t kTable0 = 0x020;
constexpr std::size_t kTable1 = 0x0F8;

// A vhid-plenn keyboard; `faults`: the simulator's fault options.
class VirtualPlenn : public SimulatedDevice {
  public:
    explicit VirtualPlenn(const Image& start = {}, const std::vector<std::string>& faults = {})
        : SimulatedDevice(VHID_PLENN_PROGRAM, faults, start) {}
};

Image FactoryImage() {
    return quollctl::test::read_file(platform::AppFolders::programFolder() + "DefaultData_1.bin");
}

class PlennPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    }
    void TearDown() override { CloseMainWindow(frame_); }

    void Open(VirtualPlenn& keyboard) {
        keyboard_ = &keyboard;
        const auto createPage = [this](std::string_view tag, kit::WindowHandle owner)
            -> std::unique_ptr<shell::DevicePage> {
            if (!kit::EqualsNoCase(tag, "KeyboardPage"))
                return std::make_unique<AbsentDevice>(shell::DeviceFamily::Quoll, owner);
            CDialogKeySetting::Services services;
            services.dialogs = std::make_unique<StandInDialogs>(filePath_);
            services.chooseColour = [](kit::WindowHandle, kit::ARGB& colour) {
                colour = 0xFF0A80F0u;
                return true;
            };
            services.confirm = [](kit::WindowHandle, const std::string&) { return true; };
            services.inform = [this](kit::WindowHandle, const std::string& text) { messages_.push_back(text); };
            auto page = std::make_unique<CDialogKeySetting>(owner, std::move(services),
                                                            shell::DeviceApi::Instance().plenn());
            page_ = page.get();
            return page;
        };
        ASSERT_NE(OpenMainWindow(frame_, keyboard.dir(), createPage), kit::WindowHandle::None);
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(WaitSettled());
    }

    kit::CPaintManagerUI& Pm() const { return frame_->GetPaintManager(); }
    template <class T = kit::CControlUI>
    T* Control(const std::string& name) const {
        return dynamic_cast<T*>(Pm().FindControl(name));
    }
    bool WaitSettled() {
        return shell::test::PumpUntil(
            [&] { return page_->IsConnected() && PageSettled(*frame_, *page_, "device_Keyboard_Plenn_page"); }, 20s);
    }
    Image ImageWhen(const std::function<bool(const Image&)>& ok) { return families::test::ImageWhen(*keyboard_, ok); }
    void Click(const std::string& name) { ClickControl(Pm(), name); }
    // Gives the key `name` the function `code` through the key chooser.
    void Assign(const std::string& name, int code) {
        Click(name);
        auto* chooser = Control<kit::CComboUI>("key_choice_Plenn");
        ASSERT_NE(chooser, nullptr);
        for (int i = 0; i < chooser->GetCount(); ++i)
            if (chooser->GetItemAt(i)->GetUserData() == std::to_string(code)) {
                ASSERT_TRUE(chooser->SelectItem(i));
                return;
            }
        FAIL() << "no choice " << code;
    }
    // The shown profile's caption of a key.
    std::string Caption(const std::string& name) const {
        const PlennKey* key = page_->Key(name);
        return key ? key->caption : "(no record)";
    }
    std::string Face(const std::string& name) const { return Control(name)->GetText(); }
    // Answers the warning box the write shows first, keeping its text.
    void AnswerWarning() {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            auto* box = dynamic_cast<shell::WarrningMessage*>(
                kit::CWindowWnd::FromHandle(kit::FindWindow("MessageBox")));
            if (!box) return;
            warning_ = box->GetPaintManager().FindControl("label_display")->GetText();
            box->Close(kit::IDOK);
            timer->deleteLater();
        });
        timer->start(20);
    }

    VirtualPlenn* keyboard_ = nullptr;
    shell::MainFrame* frame_ = nullptr;
    CDialogKeySetting* page_ = nullptr;
    std::optional<std::string> filePath_;
    std::vector<std::string> messages_;
    std::string warning_;
    platform::test::TempFolder temp_;
};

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
    // Nothing reaches the keyboard before the write.
    EXPECT_EQ(keyboard.image(), before);

    AnswerWarning();
    Click("write_data_Plenn");
    const auto written = [](const Image& i) {
        return i[kProfile] == 1 && i[kTable1 + 0x04] == 0x29 && i[kTable1 + 0xB8] == 0xE2 &&
               i[kTable1 + 0xC0] == 0xA4 && i[kLed] == 2 && i[kLed + 4] == 0x0A && i[kLed + 5] == 0x80 &&
               i[kLed + 6] == 0xF0;
    };
    const Image after = ImageWhen(written);
    EXPECT_TRUE(written(after));
    EXPECT_EQ(warning_, "DefaultWritePlennData!");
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

    // A file of another size never reaches the keyboard.
    quollctl::test::write_file(*filePath_, Image(start.begin(), start.end() - 1));
    Click("import_data_Plenn");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.front(), shell::Localisation::LookUp("*923"));
    EXPECT_EQ(keyboard.image(), FactoryImage());
}

TEST_F(PlennPageTest, ATransferThatFailsSaysWhyAndUnplugReplugReconnects) {
    // Every 120th report refused: the start-up read gets through, the
    // 2048-byte read of a save does not.
    VirtualPlenn keyboard({}, {"--refuse-every", "120"});
    Open(keyboard);
    filePath_ = temp_.path() + "/saved.bin";
    Click("save_data_Plenn");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back(), shell::Localisation::LookUp("*083"));
    EXPECT_FALSE(std::filesystem::exists(*filePath_));

    keyboard.command("unplug");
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
