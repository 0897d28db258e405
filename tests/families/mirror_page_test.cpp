// The Tarsel and Vimbra pages end to end in the program's window, on a
// simulated mouse of the family through its own library, and on a simulated
// Quoll through the Quoll stand-in of that library (which lets the tests see
// the "RGB" flag and the combo keys). Tests act as a user's clicks would and
// check the simulator's persisted image.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/page_catalogue.h"
#include "families/dialog_mouse_tarsel_setting.h"
#include "families/dialog_mouse_vimbra_setting.h"
#include "families/mirror_key_edit.h"
#include "key_edit_driver.h"
#include "page_test_doubles.h"
#include "platform/app_folders.h"
#include "platform/device_interface_notifier.h"
#include "quoll_page/quoll_image_transfer.h"
#include "quoll_page_fixture.h"
#include "quoll_stand_in.h"
#include "shell/family_device_ids.h"
#include "shell/localisation.h"
#include "shell/main_frame.h"
#include "shell/shell_messages.h"
#include "shell_test_support.h"
#include "support/virtual_quoll.h"

namespace families::test {
namespace {

using namespace std::chrono_literals;
using namespace quoll_page::test;  // the simulated mouse's addresses, EditCase

// Takes bits 4 and 5 of the report-rate byte as a value from 0 to 3; for example, a byte of 0x2B
// gives 0x2B >> 4 = 2, and 2 & 3 = 2.
int ReportRate(const Image& image) { return (image[kReportRateByte] >> 4) & 0x03; }

// The Quoll page stays away from the simulated mouse the stand-in drives.
std::unique_ptr<shell::DevicePage> AbsentQuoll(kit::WindowHandle owner) {
    // AbsentDevice's Open and ReadWhole both return -1, so this page never claims a device and
    // leaves the simulated mouse to the family page under test.
    return std::make_unique<AbsentDevice>(shell::DeviceFamily::Quoll, owner);
}

// A family and whether its own library drives its own simulated mouse.
struct Backend {
    shell::DeviceFamily family;
    bool ownLibrary;
};

// Each test must call Open with a mouse from MakeMouse before it touches any control. Open sets
// mouse_, frame_ and page_, which every helper below dereferences.
class MirrorPageTest : public ::testing::TestWithParam<Backend> {
  protected:
    // EnsureApp and the skin path come first because the window that Open creates loads its layout
    // from that skin folder.
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        // The default files: the family's own beside the program, or the
        // Quoll mouse's images under the family's names.
        folder_ = OwnLibrary() ? platform::AppFolders::programFolder() : temp_.path();
        if (!OwnLibrary())
            for (int n = 1; n <= 3; ++n)
                std::filesystem::copy_file(quoll_page::QuollImageTransfer::DefaultFilePath(n),
                                           DefaultFile(n),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    // CloseMainWindow returns at once when frame_ is still null, which is the case in a test that
    // never reached Open.
    void TearDown() override { CloseMainWindow(frame_); }

    bool IsVimbra() const { return GetParam().family == shell::DeviceFamily::Vimbra; }
    bool OwnLibrary() const { return GetParam().ownLibrary; }
    std::unique_ptr<VirtualQuoll> MakeMouse() const {
        if (!OwnLibrary()) return std::make_unique<VirtualQuoll>();
        return IsVimbra() ? std::make_unique<VirtualQuoll>("strip", std::vector<std::string>{"--family", "vimbra"})
                          : std::make_unique<VirtualQuoll>("classic", std::vector<std::string>{"--family", "tarsel"});
    }
    const shell::TarselEntryPoints& Tarsel() const {
        return OwnLibrary() ? shell::DeviceApi::Instance().tarsel() : TarselOnQuoll();
    }
    const shell::VimbraEntryPoints& Vimbra() const {
        return OwnLibrary() ? shell::DeviceApi::Instance().vimbra() : VimbraOnQuoll();
    }
    // Reduces the family's table to the entry points both families share, which some tests call
    // directly.
    mouse::MouseEntryPoints Shared() const {
        return IsVimbra() ? mouse::MouseEntriesOf(Vimbra()) : mouse::MouseEntriesOf(Tarsel());
    }
    std::string Suffix() const { return IsVimbra() ? "Vimbra" : "Tarsel"; }
    // For example, Name("profile2_") gives "profile2_Tarsel" in the Tarsel runs.
    std::string Name(const std::string& stem) const { return stem + Suffix(); }
    // For example, a Vimbra run with n = 2 gives folder_ + "/RHMZVimbrixData_Cfg2.bin".
    std::string DefaultFile(int n) const {
        return folder_ + (IsVimbra() ? "/RHMZVimbrixData_Cfg" : "/RHMZTarselBData_Cfg") +
               std::to_string(n) + ".bin";
    }

    // Opens the main window on the mouse's bus folder. It then waits up to 30 s for the first read
    // to finish and the page to be connected and settled.
    void Open(VirtualQuoll& mouse) {
        mouse_ = &mouse;
        // The factory builds the family page only for the tag that matches the parameter's family.
        // Every other tag gets an AbsentDevice, so just one page talks to the mouse.
        const auto createPage = [this](std::string_view tag, kit::WindowHandle owner)
            -> std::unique_ptr<shell::DevicePage> {
            if (kit::EqualsNoCase(tag, "MousePageQuoll")) return AbsentQuoll(owner);
            MirrorMousePage::Services services;
            // StandInDialogs keeps references to openPath_ and savePath_. A test that sets them
            // after Open therefore changes what the next open or save dialog answers.
            services.dialogs = std::make_unique<StandInDialogs>(openPath_, savePath_);
            // Always accepts and answers pickedColour_. Its value 0xFF0A80F0 supplies the 0x0A,
            // 0x80, 0xF0 bytes that the DPI colour case looks for.
            services.chooseColour = [this](kit::WindowHandle, kit::ARGB& colour) {
                colour = pickedColour_;
                return true;
            };
            // Every confirmation is answered yes, so no prompt blocks a test.
            services.confirm = [](kit::WindowHandle, const std::string&) { return true; };
            // Collects informational texts. Tests expect none, or one specific localised text.
            services.inform = [this](kit::WindowHandle, const std::string& text) {
                messages_.push_back(text);
            };
            services.toast = [this](kit::WindowHandle, const std::string& text) { toasts_.push_back(text); };
            // A test that sets editKey_ takes over the key dialog. Otherwise the slot simply
            // receives assigned_.
            services.editKey = [this](kit::WindowHandle owner, mouse::KeySlot& slot) {
                if (editKey_) return editKey_(owner, slot);
                slot.action = assigned_;
                return true;
            };
            if (!OwnLibrary()) services.defaultFileFolder = folder_;
            std::unique_ptr<MirrorMousePage> page;
            // Tags are matched without regard to case, and only the page of the parameter's family
            // is built.
            if (kit::EqualsNoCase(tag, "MousePageTarsel") && !IsVimbra())
                page = std::make_unique<CDialogMouseTarselSetting>(owner, std::move(services),
                                                                   Tarsel());
            else if (kit::EqualsNoCase(tag, "MousePageVimbra") && IsVimbra())
                page = std::make_unique<CDialogMouseVimbraSetting>(owner, std::move(services),
                                                                   Vimbra());
            else
                return AbsentQuoll(owner);
            // The window owns the page through the returned pointer, and page_ is a plain view of
            // it for the helpers.
            page_ = page.get();
            return page;
        };
        ASSERT_NE(OpenMainWindow(frame_, mouse.dir(), createPage), kit::WindowHandle::None);
        ASSERT_NE(page_, nullptr);
        // The first connect and full read get 30 s; later waits use 20 s.
        ASSERT_TRUE(shell::test::PumpUntil([&] { return page_->IsConnected() && Settled(); }, 30s));
    }

    kit::CPaintManagerUI& Pm() const { return frame_->GetPaintManager(); }
    template <class T = kit::CControlUI>
    T* Control(const std::string& name) const {
        // Returns null when no control has that name or when it is not of type T.
        return dynamic_cast<T*>(Pm().FindControl(name));
    }
    // The body control is named, for example, "device_Mouse_Tarsel_page".
    bool Settled() const { return PageSettled(*frame_, *page_, Name("device_Mouse_") + "_page"); }
    // Settled with the mouse connected: a write that restarts the mouse is
    // over once the mouse is back and read.
    bool WaitSettled() {
        // The short pump lets work queued by the last action start first. Without it, a check made
        // just after the action could pass on the state from before it.
        shell::test::Pump(20ms);
        return shell::test::PumpUntil([&] { return page_->IsConnected() && Settled(); }, 20s);
    }
    Image ImageWhen(const std::function<bool(const Image&)>& ok) {
        // Passing 2048 as the size keeps the check from seeing a persisted image that is still
        // being written.
        return families::test::ImageWhen(*mouse_, ok, 2048);
    }
    // Each case waits for a settled page, acts, and then requires its check to hold on the
    // persisted image. ImageWhen hands back the last image read if the check never held within 20
    // s.
    void ExpectEachEditReachesTheMouse(const std::vector<EditCase>& cases) {
        for (const EditCase& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(WaitSettled());
            c.act();
            EXPECT_TRUE(c.holds(ImageWhen(c.holds)));
        }
        ASSERT_TRUE(WaitSettled());
    }
    void Click(const std::string& name) { ClickControl(Pm(), name); }
    void Select(const std::string& name) {
        auto* option = Control<kit::COptionUI>(name);
        ASSERT_NE(option, nullptr) << name;
        // An option in a group is set to selected, as a click would do. An option without a group
        // is toggled, like a check box.
        option->Selected(!option->GetGroup().empty() ? true : !option->IsSelected());
    }
    void Slide(const std::string& name, int value) { SlideControl(Pm(), name, value); }

    platform::test::TempFolder temp_;
    std::string folder_;
    VirtualQuoll* mouse_ = nullptr;
    shell::MainFrame* frame_ = nullptr;
    MirrorMousePage* page_ = nullptr;
    // Null means the file dialog reports a cancel.
    std::optional<std::string> openPath_, savePath_;
    kit::ARGB pickedColour_ = 0xFF0A80F0u;
    // What the key dialog answers when editKey_ is empty.
    mouse::KeyAction assigned_{1, 0xF0, 0, 0};  // what the key dialog answers
    // Set by a test to run the real key dialog instead.
    std::function<bool(kit::WindowHandle, mouse::KeySlot&)> editKey_;  // or else this
    std::vector<std::string> messages_;
    // Compared in order by SaveImportAndDefaultFiles.
    std::vector<std::string> toasts_;  // short confirmations shown
};

TEST_P(MirrorPageTest, TheReadShowsTheMouseAndEveryEditReachesIt) {
    auto mouse = MakeMouse();
    Open(*mouse);
    const Image before = mouse->image();
    // The seven DPI sliders must show the steps read from the mouse's image.
    for (int level = 1; level <= 7; ++level)
        EXPECT_EQ(Control<kit::CSliderUI>(Name("result_DPI" + std::to_string(level) + "_slider_"))->GetValue(),
                  DpiStep(before, level));
    // The first key table holds 12 slots, the same number as the profile_key buttons checked in
    // the layout test.
    EXPECT_EQ(page_->Model().keyTables[0].size(), 12u);
    // Vimbra mice have two profiles: no third tab.
    EXPECT_EQ(Control(Name("profile3_"))->IsVisible(), !IsVimbra());

    // Picks a rate that differs from the current one. For example, a current rate of 3 gives 1,
    // which clicks "result_report_icon_rate2_" plus the suffix.
    const int rate = ReportRate(before) == 3 ? 1 : 3;
    Image snapshot;
    const std::string otherMode = IsVimbra() ? "result_LED_mode_3_Vimbra" : "result_LED_mode_Mixed_Color_Tarsel";
    // The report-rate case comes last because the mouse restarts after it. WaitSettled then waits
    // for it to come back before the test's final checks.
    ExpectEachEditReachesTheMouse({
        {"key mode (profile 2)", [&] { Click(Name("profile2_")); },
         [](const Image& i) { return i[kKeyModeByte] == 1; }},
        {"DPI slider", [&] { Slide(Name("result_DPI3_slider_"), 11); },
         [](const Image& i) { return DpiStep(i, 3) == 11; }},
        {"DPI colour", [&] { Click(Name("result_DPI2_color_")); },
         [](const Image& i) { return i[kDpiColours + 3] == 0x0A && i[kDpiColours + 4] == 0x80 && i[kDpiColours + 5] == 0xF0; }},
        {"DPI count", [&] { Control<kit::CComboUI>(Name("result_DPI_count_setting_"))->SelectItem(2); },
         [](const Image& i) { return i[kDpiCountByte] == 2 && i[kCurrentDpiByte] == 2; }},
        {"one key assignment", [&] {
             // The snapshot is taken inside the action, so the check compares against the image
             // from just before this edit and passes on any change.
             snapshot = mouse_->image();
             Click("profile_key_" + Suffix() + "_1");
         },
         [&](const Image& i) { return i != snapshot; }},
        {"fire key 1", [&] {
             // Setting the text alone does nothing. The page takes the value on KILLFOCUS, just as
             // in TypeInto.
             snapshot = mouse_->image();
             Control<kit::CEditUI>(Name("result_fire_count1_"))->SetText("7");
             Pm().SendNotify(Control(Name("result_fire_count1_")), kit::DUI_MSGTYPE_KILLFOCUS);
         },
         [&](const Image& i) { return i != snapshot; }},
        {"lighting mode", [&] { Select(otherMode); },
         [&](const Image& i) { return i[kLedEffectByte] != before[kLedEffectByte]; }},
        {"report rate (the mouse restarts)",
         [&] { Click(Name("result_report_icon_rate" + std::to_string(rate + 1) + "_")); },
         [&](const Image& i) { return ReportRate(i) == rate; }},
    });
    // The mouse must be connected again after the restart the rate change caused.
    EXPECT_TRUE(page_->IsConnected());
    // gtest builds the streamed message only when the expectation fails, so front() is reached
    // only on a non-empty vector.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_P(MirrorPageTest, TheLayoutHasEveryNamedControlAndOnlyDefinedTexts) {
    auto mouse = MakeMouse();
    Open(*mouse);
    std::vector<std::string> names = {
        "profile1_", "profile2_", "profile3_", "marco_manager_", "advanced_Settings_",
        "led_Settings_", "fire_macro_Settings_", "Setting_switch_", "save_data_", "import_data_",
        "web_data_", "result_LED_light_all_", "result_LED_light_half_", "result_mode_speed_",
        "result_DPI_count_setting_", "mouse_system_speed_", "result_mouse_system_iscontrol_"};
    // The shared names get the family suffix. The key buttons below use the
    // "profile_key_<suffix>_<n>" form instead.
    for (std::string& name : names) name = Name(name);
    for (int n = 1; n <= 12; ++n) names.push_back("profile_key_" + Suffix() + "_" + std::to_string(n));
    // Seven levels of four controls each add 28 names.
    for (int n = 1; n <= 7; ++n)
        for (const char* part : {"slider_", "check_", "edit_", "color_"})
            names.push_back(Name("result_DPI" + std::to_string(n) + "_" + part));
    // Controls only one family has: lighting modes, switch modes, the random time and the reset
    // buttons.
    const std::vector<std::string> own =
        IsVimbra() ? std::vector<std::string>{
                         "result_LED_mode_0_Vimbra", "result_LED_mode_6_Vimbra",
                         "result_back_key_switch_led_Vimbra", "result_back_key_switch_mode_Vimbra",
                         "result_forward_key_switch_mode_Vimbra", "result_middle_key_switch_mode_Vimbra",
                         "result_cpi_key_switch_mode_Vimbra", "result_cpi+_key_switch_mode_Vimbra",
                         "result_cpi-_key_switch_mode_Vimbra", "result_gun_key_switch_mode_Vimbra",
                         "random_time_check_Vimbra", "random_time_edit_Vimbra",
                         "reset_data_Vimbra_1", "reset_data_Vimbra_3"}
                   : std::vector<std::string>{
                         "result_LED_mode_Random_Tarsel", "result_LED_mode_Breath_in_turn_Tarsel",
                         "result_LED_mode_Fixed_Color_Tarsel", "result_LED_mode_Mixed_Color_Tarsel",
                         "result_LED_mode_DPI_Color_Tarsel", "result_LED_mode_off_Tarsel",
                         "reset_data1_Tarsel", "reset_data2_Tarsel", "reset_data3_Tarsel"};
    names.insert(names.end(), own.begin(), own.end());
    for (const std::string& name : names) EXPECT_NE(Control(name), nullptr) << name;

    // Every text key the layout names has a text.
    const Image bytes = quollctl::test::read_file(std::string(VORTELIN_SKIN_DIR) + "/XML/MousePage_" +
                                                  Suffix() + ".xml");
    const std::string xml(bytes.begin(), bytes.end());
    // Finds every attribute value that starts with "*" and takes that character plus the next
    // three as a text key. A key whose lookup hands back the key itself counts as having no text.
    for (std::size_t at = xml.find("=\"*"); at != std::string::npos; at = xml.find("=\"*", at + 1)) {
        const std::string key = xml.substr(at + 2, 4);
        EXPECT_NE(shell::Localisation::LookUp(key), key) << key;
    }
}

TEST_P(MirrorPageTest, TheKeyDialogAssignsAButtonOnTheFamilysMouse) {
    auto mouse = MakeMouse();
    Open(*mouse);
    // Captured by reference in editKey_. It lives until the end of the test, after the last click
    // that can use it.
    const mouse::MouseEntryPoints api = Shared();
    // The page's key edit now runs the real EditMirrorKey dialog. The driver's callback fills it
    // in as a user would: open the standard mouse keys section, pick item 1, and press OK.
    editKey_ = [&](kit::WindowHandle owner, mouse::KeySlot& slot) {
        key_macro::test::KeyEditDriver driver([](KeyEdit_Quoll& dialog) {
            kit::CPaintManagerUI& pm = dialog.GetPaintManager();
            auto* section = dynamic_cast<kit::COptionUI*>(pm.FindControl("standard_mouse_keys_setting_Quoll"));
            ASSERT_NE(section, nullptr);
            // Sends the click notification and also sets the selection, so both the page's handler
            // and the option's state see the section chosen.
            pm.SendNotify(section, kit::DUI_MSGTYPE_CLICK);
            section->Selected(true);
            static_cast<kit::CComboUI*>(pm.FindControl("result_standard_mouse_keys_value_Quoll"))->SelectItem(1);
            key_macro::test::KeyEditDriver::Click(dialog, "btn_ok_Quoll");
        });
        return EditMirrorKey(owner, slot, page_->Model(), api);
    };
    // Slot index 5 is zero-based, so its button is the one ending "_6".
    const std::size_t slot = 5;
    const mouse::KeyAction before = page_->Model().keyTables[0][slot].action;
    const Image image = mouse->image();
    Click("profile_key_" + Suffix() + "_" + std::to_string(slot + 1));
    ASSERT_TRUE(WaitSettled());
    const mouse::KeyAction after = page_->Model().keyTables[0][slot].action;
    EXPECT_NE(after, before);
    // The new assignment must also change the persisted image, not only the page's model.
    EXPECT_NE(ImageWhen([&](const Image& i) { return i != image; }), image);
    EXPECT_FALSE(Control("profile_key_" + Suffix() + "_" + std::to_string(slot + 1))->GetText().empty());
}

TEST_P(MirrorPageTest, SaveImportAndDefaultFiles) {
    auto mouse = MakeMouse();
    Open(*mouse);
    const Image original = mouse->image();
    savePath_ = temp_.path() + "/saved.bin";
    Click(Name("save_data_"));
    // The save is over when the chosen file exists. Its contents must equal the image read before
    // the save.
    ASSERT_TRUE(shell::test::PumpUntil([&] { return std::filesystem::exists(*savePath_); }));
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(quollctl::test::read_file(*savePath_), original);

    // A file of the wrong size is refused before the mouse sees it.
    openPath_ = temp_.path() + "/short.bin";
    // The file is one byte short of the mouse's image, so the import must be refused before the
    // mouse is written.
    quollctl::test::write_file(*openPath_, Image(original.begin(), original.end() - 1));
    Click(Name("import_data_"));
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_.front(), shell::Localisation::LookUp("*482"));
    ASSERT_TRUE(WaitSettled());
    messages_.clear();

    // The default files are read before any import, so each later comparison is against the file's
    // own bytes.
    const Image file2 = quollctl::test::read_file(DefaultFile(2));
    const Image file3 = quollctl::test::read_file(DefaultFile(3));
    openPath_ = DefaultFile(2);
    Click(Name("import_data_"));
    EXPECT_EQ(ImageWhen([&](const Image& i) { return i == file2; }), file2);
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(page_->IsConnected());
    // After the import, the DPI count combo must show the count byte the file carried.
    EXPECT_EQ(Control<kit::CComboUI>(Name("result_DPI_count_setting_"))->GetCurSel(), file2[kDpiCountByte]);

    // The third reset button must write default file 3.
    Click(IsVimbra() ? "reset_data_Vimbra_3" : "reset_data3_Tarsel");
    EXPECT_EQ(ImageWhen([&](const Image& i) { return i == file3; }), file3);
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(page_->IsConnected());
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // The refused file confirmed nothing.
    EXPECT_EQ(toasts_, (std::vector<std::string>{shell::Localisation::LookUp("*611"), shell::Localisation::LookUp("*612"),
                                                 shell::Localisation::LookUp("*613")}));
}

TEST_P(MirrorPageTest, ADamagedConfigurationGetsDefaultFileOne) {
    auto mouse = MakeMouse();
    Open(*mouse);
    Image damaged = mouse->image();
    damaged[163] ^= 0x55;  // the settings block's checksum no longer matches
    // Writes the damaged image straight through the shared entry point, which bypasses the page.
    // Success is the returned 0.
    ASSERT_EQ(shell::callEntry(Shared().EEPROM_Write_Configuration, damaged.data(),
                               static_cast<unsigned char>(1)),
              0);
    // The mouse restarts with it (a family library returns before that). A
    // restart the page saw already leads to the repair; else unplugging and
    // plugging it in again does.
    const Image file1 = quollctl::test::read_file(DefaultFile(1));
    const auto readWhole = [&] {
        return IsVimbra() ? shell::callEntry(Vimbra().ReadDeviceData_Vimbra)
                          : shell::callEntry(Tarsel().ReadDeviceData_Tarsel);
    };
    bool damagedSeen = false;
    // Stops either when the page has already repaired the image to default file 1, or when
    // InitMCUDevice succeeds and a whole read returns 0x8000FFFF; the second case sets
    // damagedSeen.
    ASSERT_TRUE(shell::test::PumpUntil([&] {
        if (mouse->image() == file1) return true;
        const shell::DeviceIds ids = shell::FamilyDeviceIds::get(GetParam().family);
        damagedSeen = shell::callEntry(Shared().InitMCUDevice, ids.vid, ids.pid, 0) == 0 &&
                      readWhole() == static_cast<int>(0x8000FFFFu);
        return damagedSeen;
    }, 20s));
    // In the second case the page is made to read again. The unplug must first show the connection
    // card, so the page has noticed it, before the mouse is plugged back in.
    if (damagedSeen) {
        mouse->command("unplug");
        ASSERT_TRUE(shell::test::PumpUntil([&] { return Control(Name("connection_card_"))->IsVisible(); }));
        mouse->command("plug");
    }

    // The repair must write default file 1 and inform the user with that text.
    EXPECT_EQ(ImageWhen([&](const Image& i) { return i == file1; }), file1);
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_.front(), shell::Localisation::LookUp("*488"));
    EXPECT_TRUE(shell::test::PumpUntil([&] { return page_->IsConnected() && Settled(); }, 20s));
}

TEST_P(MirrorPageTest, TheMousesButtonsShowAndUnplugReplugReconnects) {
    auto mouse = MakeMouse();
    Open(*mouse);
    // A command on the mouse's own side must reach the page: DPI level 5 becomes the selected
    // check.
    mouse->command("dpi 5");
    EXPECT_TRUE(shell::test::PumpUntil(
        [&] { return Control<kit::COptionUI>(Name("result_DPI5_check_"))->IsSelected(); }));
    mouse->command("profile 1");
    EXPECT_TRUE(shell::test::PumpUntil([&] { return page_->Model().currentProfile == 1; }));

    // While unplugged, the connection card shows and the page body is disabled. After plugging in,
    // the page reconnects and the card hides.
    mouse->command("unplug");
    ASSERT_TRUE(shell::test::PumpUntil([&] { return Control(Name("connection_card_"))->IsVisible(); }));
    EXPECT_FALSE(page_->IsConnected());
    EXPECT_FALSE(Control(Name("device_Mouse_") + "_page")->IsEnabled());
    mouse->command("plug");
    ASSERT_TRUE(shell::test::PumpUntil([&] { return page_->IsConnected() && Settled(); }, 20s));
    EXPECT_FALSE(Control(Name("connection_card_"))->IsVisible());
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    // For example, {Tarsel, false} gives "TarselOnQuollStandIn".
    return std::string(info.param.family == shell::DeviceFamily::Vimbra ? "Vimbra" : "Tarsel") +
           (info.param.ownLibrary ? "" : "OnQuollStandIn");
}

// Every family is run against both backends.
INSTANTIATE_TEST_SUITE_P(Families, MirrorPageTest,
                         ::testing::Values(Backend{shell::DeviceFamily::Tarsel, true},
                                           Backend{shell::DeviceFamily::Vimbra, true},
                                           Backend{shell::DeviceFamily::Tarsel, false},
                                           Backend{shell::DeviceFamily::Vimbra, false}),
                         BackendName);

// What only Vimbra mice have: the "RGB" mode travels with flag 0, the combo
// keys and the random effect time.
class VimbraOnStandInTest : public MirrorPageTest {};
// Empty subclasses exist only so that each can be instantiated with its single backend below.
class VimbraOnLibraryTest : public MirrorPageTest {};

TEST_P(VimbraOnStandInTest, RgbFlagComboKeysAndRandomTime) {
    auto mouse = MakeMouse();
    Open(*mouse);
    // Picks lighting mode 2 or 3, whichever differs from the current mode.
    const int other = page_->Model().lightingMode == 2 ? 3 : 2;
    ExpectEachEditReachesTheMouse({
        {"a mode of another name",
         [&] {
             // Resetting the flag to -1 makes the check see only the flag sent by this write.
             StandIn().lastVimbraFlag = -1;
             Select("result_LED_mode_" + std::to_string(other) + "_Vimbra");
         },
         [&](const Image& i) { return i[kLedEffectByte] == 0x81 + other && StandIn().lastVimbraFlag == 1; }},
        {"the RGB mode",
         [&] {
             StandIn().lastVimbraFlag = -1;
             Select("result_LED_mode_0_Vimbra");
         },
         [](const Image& i) { return i[kLedEffectByte] == 0x81 && StandIn().lastVimbraFlag == 0; }},
    });
    Select("result_forward_key_switch_mode_Vimbra");
    EXPECT_TRUE(shell::test::PumpUntil([] { return StandIn().comboKeys[2][2] == 1; }));
    ASSERT_TRUE(WaitSettled());
    Select("result_gun_key_switch_mode_Vimbra");
    EXPECT_TRUE(shell::test::PumpUntil([] { return StandIn().comboKeys[4][3] == 1; }));
    ASSERT_TRUE(WaitSettled());
    Control<kit::CEditUI>("random_time_edit_Vimbra")->SetText("900");
    Select("random_time_check_Vimbra");
    EXPECT_TRUE(shell::test::PumpUntil([] { return StandIn().randomTime == 65000; }));
    EXPECT_EQ(Control<kit::CEditUI>("random_time_edit_Vimbra")->GetText(), "65");
}

// The Vimbra library keeps the combo keys and the random time in its
// extension block: combo slot n at 896 + 4 (n - 1), the time in milliseconds
// (big-endian) at 912.
TEST_P(VimbraOnLibraryTest, ComboKeysAndRandomTimeReachTheExtensionBlock) {
    auto mouse = MakeMouse();
    Open(*mouse);
    ExpectEachEditReachesTheMouse({
        {"forward button switch (slot 2, third byte)",
         [&] { Select("result_forward_key_switch_mode_Vimbra"); },
         [](const Image& i) { return i[896 + 4 + 2] == 1; }},
        {"fire button switch (slot 4, fourth byte)",
         [&] { Select("result_gun_key_switch_mode_Vimbra"); },
         [](const Image& i) { return i[896 + 12 + 3] == 1; }},
        {"random time of 12 seconds",
         [&] {
             Control<kit::CEditUI>("random_time_edit_Vimbra")->SetText("12");
             Select("random_time_check_Vimbra");
         },
         [](const Image& i) { return i[912] * 256 + i[913] == 12000; }},
        {"the RGB mode is mode 0",
         [&] { Select("result_LED_mode_0_Vimbra"); },
         [](const Image& i) { return i[kLedEffectByte] == 0; }},
    });
}

// Each of these suites runs only on its one Vimbra backend.
INSTANTIATE_TEST_SUITE_P(Vimbra, VimbraOnStandInTest,
                         ::testing::Values(Backend{shell::DeviceFamily::Vimbra, false}), BackendName);
INSTANTIATE_TEST_SUITE_P(Vimbra, VimbraOnLibraryTest,
                         ::testing::Values(Backend{shell::DeviceFamily::Vimbra, true}), BackendName);

}  // namespace
}  // namespace families::test
