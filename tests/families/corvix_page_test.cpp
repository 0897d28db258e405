// The Corvix pages end to end in the program's window (offscreen), on a
// simulated Corvix mouse in either mode through the family's own library.
// Tests act as a user's clicks would and check the simulator's persisted
// memory: edits are staged and reach the mouse only with the write button.

#include <gtest/gtest.h>

#include <filesystem>

#include "families/dialog_mouse_corvix_driver_setting.h"
#include "families/dialog_mouse_corvix_setting.h"
#include "platform/app_folders.h"
#include "platform/device_interface_notifier.h"
#include "shell/localisation.h"
#include "shell/main_frame.h"
#include "page_test_doubles.h"
#include "shell_test_support.h"
#include "support/child_process.h"
#include "support/virtual_quoll.h"

namespace families::test {
namespace {

using namespace std::chrono_literals;
using Image = std::vector<uint8_t>;

// Addresses in the simulated mouse's memory.
constexpr std::size_t kKeyMode = 0x00;
constexpr std::size_t kLedControl = 0x07;
constexpr std::size_t kSwitches = 0x03;
constexpr std::size_t kPressTypes = 0x0B;
constexpr std::size_t kDpiValues = 0x20;
constexpr std::size_t kDpiColours = 0x30;
constexpr std::size_t kLedDpiWord = 0xA0;  // level, on/off, mode, step
constexpr std::size_t kFireCount = 0x340;
constexpr std::size_t kFireTime = 0x341;

int DpiValue(const Image& i, int level) { return i[kDpiValues + 2 * level] | i[kDpiValues + 2 * level + 1] << 8; }

// A vhid-corvix mouse in either mode.
class VirtualCorvix : public SimulatedDevice {
  public:
    explicit VirtualCorvix(bool driver)
        : SimulatedDevice(VHID_CORVIX_PROGRAM, {"--family", driver ? "driver" : "corvix"}) {}
};

class CorvixPageTest : public ::testing::TestWithParam<bool> {  // driver mode?
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        dataFolder_ = temp_.path();
    }
    void TearDown() override {
        if (frame_) {
            const kit::WindowHandle handle = frame_->GetHWND();
            frame_->Close();
            shell::test::PumpUntil([&] { return !kit::IsWindow(handle); });
        }
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }

    bool Driver() const { return GetParam(); }
    std::string Suffix() const { return Driver() ? "Corvix_Driver" : "Corvix"; }
    std::string Name(const std::string& stem) const { return stem + Suffix(); }
    std::string DefaultFile(int n) const {
        return platform::AppFolders::programFolder() + (Driver() ? "Driver_RHMZCorvixData_Cfg" : "RHMZCorvixData_Cfg") +
               std::to_string(n) + ".bin";
    }
    std::string WordFile() const { return dataFolder_ + "/DriverTempCPIAndLedData.bin"; }

    void Open(VirtualCorvix& mouse) {
        mouse_ = &mouse;
        shell::MainFrame::Options options;
        options.skinFolder = VORTELIN_SKIN_DIR;
        options.quitOnDestroy = false;
        platform::DeviceInterfaceNotifier::Options watch;
        watch.watchSystem = false;
        watch.virtualBusDir = mouse.dir();
        options.notifier = watch;
        setenv("VORTELIN_VHID_DIR", mouse.dir().c_str(), 1);
        options.createPage = [this](std::string_view tag, kit::WindowHandle owner)
            -> std::unique_ptr<shell::DevicePage> {
            CorvixMousePage::Services services;
            services.dialogs = std::make_unique<StandInDialogs>(filePath_);
            services.chooseColour = [](kit::WindowHandle, kit::ARGB& colour) {
                colour = 0xFF0A80F0u;
                return true;
            };
            services.confirm = [](kit::WindowHandle, const std::string&) { return true; };
            services.inform = [this](kit::WindowHandle, const std::string& text) { messages_.push_back(text); };
            services.dataFolder = dataFolder_;
            std::unique_ptr<CorvixMousePage> page;
            if (kit::EqualsNoCase(tag, "MousePageCorvix") && !Driver())
                page = std::make_unique<CDialogMouseCorvixSetting>(owner, std::move(services),
                                                                   shell::DeviceApi::Instance().corvix());
            else if (kit::EqualsNoCase(tag, "MousePageCorvixDriver") && Driver())
                page = std::make_unique<CDialogMouseCorvixDriverSetting>(
                    owner, std::move(services), shell::DeviceApi::Instance().corvixDriver());
            else
                return std::make_unique<AbsentDevice>(shell::DeviceFamily::Quoll, owner);
            page_ = page.get();
            return page;
        };
        frame_ = new shell::MainFrame(std::move(options));
        ASSERT_NE(frame_->CreateMainWindow(), kit::WindowHandle::None);
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(WaitSettled());
    }

    kit::CPaintManagerUI& Pm() const { return frame_->GetPaintManager(); }
    template <class T = kit::CControlUI>
    T* Control(const std::string& name) const {
        return dynamic_cast<T*>(Pm().FindControl(name));
    }
    bool Settled() const {
        kit::CControlUI* body = Pm().FindControl(Name("device_Mouse_") + "_page");
        return !frame_->IsWorkerRunning() && body && body->IsEnabled() == page_->IsConnected();
    }
    bool WaitSettled() {
        return shell::test::PumpUntil([&] { return page_->IsConnected() && Settled(); }, 20s);
    }
    Image ImageWhen(const std::function<bool(const Image&)>& ok) {
        Image image;
        shell::test::PumpUntil([&] {
            image = mouse_->image();
            return !image.empty() && ok(image);
        }, 20s);
        return image;
    }
    void Click(const std::string& name) {
        kit::CControlUI* control = Pm().FindControl(name);
        ASSERT_NE(control, nullptr) << name;
        ASSERT_TRUE(control->IsEnabledInTree()) << name;
        ASSERT_TRUE(control->Activate()) << name;
    }
    void Slide(const std::string& name, int value) {
        auto* slider = Control<kit::CSliderUI>(name);
        ASSERT_NE(slider, nullptr) << name;
        slider->SetValue(value);
        Pm().SendNotify(slider, kit::DUI_MSGTYPE_VALUECHANGED);
    }
    void Type(const std::string& name, const std::string& text) {
        auto* edit = Control<kit::CEditUI>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->SetText(text);
        Pm().SendNotify(edit, kit::DUI_MSGTYPE_KILLFOCUS);
    }

    platform::test::TempFolder temp_;
    std::string dataFolder_;
    VirtualCorvix* mouse_ = nullptr;
    shell::MainFrame* frame_ = nullptr;
    CorvixMousePage* page_ = nullptr;
    std::optional<std::string> filePath_;
    std::vector<std::string> messages_;
};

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
    const std::vector<std::string> own =
        Driver() ? std::vector<std::string>{"result_middle_key_switch_pro1_", "result_middle_key_switch_pro2_",
                                            "result_cpi_key_switch_pro1_", "result_cpi_key_switch_pro2_",
                                            "result_gun_key_switch_pro2_"}
                 : std::vector<std::string>{"result_LED_light_all_", "result_LED_light_half_",
                                            "result_B4CPI_On_Off_", "result_LCPI_On_Off_",
                                            "result_FireFn_On_Off_", "result_SaveKey_On_Off_"};
    names.insert(names.end(), own.begin(), own.end());
    for (std::string& name : names) name = Name(name);
    for (int n = 1; n <= 9; ++n) names.push_back("profile_key_" + Suffix() + "_" + std::to_string(n));
    for (int n = 1; n <= 3; ++n) names.push_back("reset_data_" + Suffix() + "_" + std::to_string(n));
    for (int n = 1; n <= 7; ++n)
        for (const char* part : {"slider_", "check_", "edit_", "color_"})
            names.push_back(Name("result_DPI" + std::to_string(n) + "_" + part));
    for (const std::string& name : names) EXPECT_NE(Control(name), nullptr) << name;

    const Image bytes = quollctl::test::read_file(std::string(VORTELIN_SKIN_DIR) + "/XML/MousePage_" + Suffix() + ".xml");
    const std::string xml(bytes.begin(), bytes.end());
    for (std::size_t at = xml.find("=\"*"); at != std::string::npos; at = xml.find("=\"*", at + 1)) {
        const std::string key = xml.substr(at + 2, 4);
        EXPECT_NE(shell::Localisation::LookUp(key), key) << key;
    }
}

TEST_P(CorvixPageTest, TheReadShowsTheMouseAndEditsReachItOnlyWithTheWriteButton) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    const Image before = mouse.image();
    for (int level = 0; level < 7; ++level)
        EXPECT_EQ(Control<kit::CLabelUI>(Name("result_DPI" + std::to_string(level + 1) + "_edit_"))->GetText(),
                  std::to_string(DpiValue(before, level)));
    // Every button of the default configuration has a name, its own functions too.
    for (int key = 1; key <= 9; ++key)
        EXPECT_FALSE(Control("profile_key_" + Suffix() + "_" + std::to_string(key))->GetText().empty()) << key;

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
    EXPECT_TRUE(committed(after)) << "key mode " << int(after[kKeyMode]) << ", DPI 3 " << DpiValue(after, 2)
                                  << ", fire " << int(after[kFireCount]) << "/" << int(after[kFireTime])
                                  << ", LED/DPI word " << int(after[kLedDpiWord]) << " " << int(after[kLedDpiWord + 1])
                                  << " " << int(after[kLedDpiWord + 2]) << " " << int(after[kLedDpiWord + 3])
                                  << ", brightness " << int(after[kLedControl]) << ", switch "
                                  << int(after[kSwitches + 3]) << ", press " << int(after[kPressTypes + 2]);
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    if (Driver()) {
        // The program keeps the word the mouse was given, for the next start.
        EXPECT_EQ(quollctl::test::read_file(WordFile()), (Image{4, 0, 5, 7}));
    }
}

TEST_P(CorvixPageTest, SaveWritesTheFileAndImportBringsItBack) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    Image original = mouse.image();
    if (Driver()) {
        // The program's LED/DPI word stands in the saved image.
        const auto word = page_->Model().LedDpiBytes();
        std::copy(word.begin(), word.end(), original.begin() + kLedDpiWord);
    }
    filePath_ = dataFolder_ + "/saved.bin";
    Click(Name("save_data_"));
    ASSERT_TRUE(shell::test::PumpUntil([&] { return std::filesystem::exists(*filePath_); }));
    ASSERT_TRUE(WaitSettled());
    const Image saved = quollctl::test::read_file(*filePath_);
    ASSERT_EQ(saved.size(), Driver() ? 40960u : 2048u);
    ASSERT_EQ(saved.size(), original.size());
    // Driver mode: the settings block's check byte follows the word.
    for (std::size_t at = 0; at < saved.size(); ++at) {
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
    EXPECT_EQ(Control<kit::CLabelUI>(Name("result_DPI1_edit_"))->GetText(), std::to_string(DpiValue(saved, 0)));

    // A file of another size never reaches the mouse.
    quollctl::test::write_file(*filePath_, Image(saved.begin(), saved.end() - 1));
    Click(Name("import_data_"));
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_.front(), shell::Localisation::LookUp("*482"));
    EXPECT_EQ(mouse.image(), saved);
}

TEST_P(CorvixPageTest, TheResetButtonsWriteTheDefaultFiles) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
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
}

TEST_P(CorvixPageTest, TheMousesButtonsShowAndUnplugReplugReconnects) {
    VirtualCorvix mouse(Driver());
    Open(mouse);
    if (!Driver()) {  // only the Corvix itself reports its buttons
        mouse.command("dpi 6");
        EXPECT_TRUE(shell::test::PumpUntil(
            [&] { return Control<kit::COptionUI>(Name("result_DPI6_check_"))->IsSelected(); }));
        mouse.command("profile 1");
        EXPECT_TRUE(shell::test::PumpUntil([&] { return page_->Model().keyMode == 1; }));
        auto* tab = Control<kit::CButtonUI>(Name("profile2_"));  // marked as the table in use
        EXPECT_EQ(tab->GetNormalImage(), tab->GetPushedImage());
    }
    mouse.command("unplug");
    ASSERT_TRUE(shell::test::PumpUntil([&] { return Control(Name("connection_card_"))->IsVisible(); }));
    EXPECT_FALSE(page_->IsConnected());
    EXPECT_FALSE(Control(Name("device_Mouse_") + "_page")->IsEnabled());

    if (Driver()) {
        // Nothing is saved without a mouse, whatever asks for it.
        filePath_ = dataFolder_ + "/not-saved.bin";
        Pm().SendNotify(Control(Name("save_data_")), kit::DUI_MSGTYPE_CLICK);
        ASSERT_TRUE(shell::test::PumpUntil([&] { return !frame_->IsWorkerRunning(); }));
        shell::test::Pump(50ms);
        EXPECT_FALSE(std::filesystem::exists(*filePath_));
    }

    mouse.command("plug");
    ASSERT_TRUE(WaitSettled());
    EXPECT_FALSE(Control(Name("connection_card_"))->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Modes, CorvixPageTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Driver" : "Corvix"; });

}  // namespace
}  // namespace families::test
