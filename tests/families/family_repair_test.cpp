// A mouse whose stored configuration is damaged, on every family's page that
// repairs one (Quoll, Tarsel, Vimbra, Corvix, Corvix driver), in the
// program's window on the family's simulated mouse: a damaged default file is
// never written, a repair the mouse refuses is tried twice at most, and the
// user is told once; the mouse is never rewritten in a loop.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "families/dialog_mouse_corvix_driver_setting.h"
#include "families/dialog_mouse_corvix_setting.h"
#include "families/dialog_mouse_tarsel_setting.h"
#include "families/dialog_mouse_vimbra_setting.h"
#include "entry_point_override.h"
#include "page_test_doubles.h"
#include "platform/app_folders.h"
#include "quoll_page/dialog_mouse_quoll_setting.h"
#include "shell/configuration_repair.h"
#include "shell/localisation.h"
#include "shell/shell_messages.h"

namespace families::test {
namespace {

using namespace std::chrono_literals;
using Image = std::vector<std::uint8_t>;
using Repair = shell::ConfigurationRepair;

// A whole-image write the Corvix libraries refuse, counted.
std::atomic<int> refusedImages{0};
// Stands in for the whole-image write: each call is counted and returns -1, so the library sees
// the write fail; the count is zeroed in SetUp because the global outlives every test.
int RefuseImage(const unsigned char*, int, int) {
    ++refusedImages;
    return -1;
}
// The program's Corvix entry points, handed to WithEntry with RefuseImage for
// Device_Set_Device_Data_Corvix, so a repair's image write on this page is refused and counted.
const shell::CorvixEntryPoints& CorvixRefusingImages() {
    return WithEntry<&shell::CorvixEntryPoints::Device_Set_Device_Data_Corvix, &RefuseImage>(
        shell::DeviceApi::Instance().corvix());
}
// The same for the Corvix driver library's image write, used by the CorvixDriver row when the
// library has no checked byte to damage.
const shell::CorvixDriverEntryPoints& CorvixDriverRefusingImages() {
    return WithEntry<&shell::CorvixDriverEntryPoints::Device_Set_Device_Data_Corvix_Driver, &RefuseImage>(
        shell::DeviceApi::Instance().corvixDriver());
}

// One row per family, parameterising the suite: which simulator to start and with what options,
// which default files to copy, which page tag to build a real page for, and which bytes to damage.
struct RepairFamily {
    const char* name;
    shell::DeviceFamily family;
    const char* tag;  // the page's layout tag
    std::string simulator;
    std::vector<std::string> options;
    // The default files are named stem + n + ".bin" for n from 1 to 3, in the program folder as
    // shipped and in the test's temporary folder.
    std::string defaultStem;
    std::string body;
    // A byte of the settings block: flipped, the block's checksum fails.
    std::size_t settingsByte;
    // A byte of a block only the library checks against the mouse's layout
    // (0: none; the library is made to refuse instead).
    std::size_t libraryCheckedByte;
};

// Built once on first call; a row's place in this list is the test parameter, and the
// instantiation below covers places 0 to 4.
const std::vector<RepairFamily>& Families() {
    static const std::vector<RepairFamily> families{
        {"Quoll", shell::DeviceFamily::Quoll, "MousePageQuoll", VHID_QUOLL_PROGRAM,
         {"--layout", "classic", "--restart-delay", "50"}, "RHMZQuollBData_Cfg", "device_Mouse_Quoll_page", 100,
         338 /* key table 3 */},
        {"Tarsel", shell::DeviceFamily::Tarsel, "MousePageTarsel", VHID_QUOLL_PROGRAM,
         {"--family", "tarsel", "--layout", "classic", "--restart-delay", "50"}, "RHMZTarselBData_Cfg",
         "device_Mouse_Tarsel_page", 100, 338},
        {"Vimbra", shell::DeviceFamily::Vimbra, "MousePageVimbra", VHID_QUOLL_PROGRAM,
         {"--family", "vimbra", "--layout", "strip", "--restart-delay", "50"}, "RHMZVimbrixData_Cfg",
         "device_Mouse_Vimbra_page", 100, 919 /* the extension block */},
        {"Corvix", shell::DeviceFamily::Corvix, "MousePageCorvix", VHID_CORVIX_PROGRAM, {"--family", "corvix"},
         "RHMZCorvixData_Cfg", "device_Mouse_Corvix_page", 0x40, 0},
        {"CorvixDriver", shell::DeviceFamily::CorvixDriver, "MousePageCorvixDriver", VHID_CORVIX_PROGRAM,
         {"--family", "driver"}, "Driver_RHMZCorvixData_Cfg", "device_Mouse_Corvix_Driver_page", 0x40, 0},
    };
    return families;
}

// The parameter is an index into Families(), read back through Family().
class FamilyRepairTest : public ::testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        refusedImages = 0;
    }
    // The recorder is taken off the paint manager before the window closes, so the manager keeps
    // no pointer to it afterwards.
    void TearDown() override {
        if (frame_) frame_->GetPaintManager().RemoveNotifier(&recorder_);
        CloseMainWindow(frame_);
    }

    const RepairFamily& Family() const { return Families()[GetParam()]; }
    // Joined without a separator, so programFolder() is taken to end in one; for Quoll and n = 2
    // this is the program folder followed by "RHMZQuollBData_Cfg2.bin".
    std::string ShippedDefault(int n) const {
        return platform::AppFolders::programFolder() + Family().defaultStem + std::to_string(n) + ".bin";
    }
    // The page is pointed at this folder through defaultFileFolder, so the test's file 1 is the
    // one it reads.
    std::string OurDefault(int n) const { return folder_.path() + "/" + Family().defaultStem + std::to_string(n) + ".bin"; }

    // The default files beside the test, file 1 as given; and a mouse
    // starting from file 1 as shipped, its settings block damaged.
    std::unique_ptr<SimulatedDevice> DamagedMouse(const Image& defaultFile1) {
        // Files 2 and 3 are copied unchanged, overwriting any left there; only file 1 varies
        // between tests.
        for (int n = 2; n <= 3; ++n)
            std::filesystem::copy_file(ShippedDefault(n), OurDefault(n),
                                       std::filesystem::copy_options::overwrite_existing);
        quollctl::test::write_file(OurDefault(1), defaultFile1);
        // The mouse starts from shipped file 1 with the settings byte XORed with 0x55, for Quoll
        // byte 100, so its settings checksum fails when the page reads it.
        Image damaged = Shipped();
        damaged[Family().settingsByte] ^= 0x55;
        return std::make_unique<SimulatedDevice>(Family().simulator, Family().options, damaged);
    }
    Image Shipped() const { return quollctl::test::read_file(ShippedDefault(1)); }

    // Tags of the other families get an AbsentDevice and unknown tags get null, so only the family
    // under test talks to the simulated mouse.
    void Open(SimulatedDevice& mouse, bool refuseImages) {
        const auto createPage = [this, refuseImages](std::string_view tag, kit::WindowHandle owner)
            -> std::unique_ptr<shell::DevicePage> {
            if (!kit::EqualsNoCase(tag, Family().tag)) {
                for (const RepairFamily& f : Families())
                    if (kit::EqualsNoCase(tag, f.tag)) return std::make_unique<AbsentDevice>(f.family, owner);
                return nullptr;
            }
            // The common services are filled once and moved down through each derived Services by
            // assigning to its base part, so corvix ends up carrying inform, confirm and the
            // default folder, plus its own dataFolder.
            CDialogMouseQuollSetting::Services common;
            common.inform = [this](kit::WindowHandle, const std::string& text) { messages_.push_back(text); };
            common.confirm = [](kit::WindowHandle, const std::string&) { return true; };
            common.defaultFileFolder = folder_.path();
            MirrorMousePage::Services mirror;
            static_cast<CDialogMouseQuollSetting::Services&>(mirror) = std::move(common);
            CorvixMousePage::Services corvix;
            static_cast<CDialogMouseQuollSetting::Services&>(corvix) = std::move(mirror);
            corvix.dataFolder = folder_.path();
            std::unique_ptr<shell::DevicePage> page;
            const shell::DeviceApi& api = shell::DeviceApi::Instance();
            switch (Family().family) {
                case shell::DeviceFamily::Quoll:
                    page = std::make_unique<CDialogMouseQuollSetting>(owner, std::move(corvix));
                    break;
                case shell::DeviceFamily::Tarsel:
                case shell::DeviceFamily::Vimbra: {
                    MirrorMousePage::Services services;
                    // Tarsel and Vimbra take the mirror services, so the base part is moved once
                    // more out of corvix into a fresh MirrorMousePage::Services.
                    static_cast<CDialogMouseQuollSetting::Services&>(services) = std::move(corvix);
                    if (Family().family == shell::DeviceFamily::Tarsel)
                        page = std::make_unique<CDialogMouseTarselSetting>(owner, std::move(services), api.tarsel());
                    else
                        page = std::make_unique<CDialogMouseVimbraSetting>(owner, std::move(services), api.vimbra());
                    break;
                }
                case shell::DeviceFamily::Corvix:
                    page = std::make_unique<CDialogMouseCorvixSetting>(
                        owner, std::move(corvix), refuseImages ? CorvixRefusingImages() : api.corvix());
                    break;
                // Reached only by the CorvixDriver row, the one family left in the table.
                default:
                    page = std::make_unique<CDialogMouseCorvixDriverSetting>(
                        owner, std::move(corvix), refuseImages ? CorvixDriverRefusingImages() : api.corvixDriver());
                    break;
            }
            // Kept after the page is handed to the window, so tests can ask whether it is
            // connected.
            page_ = page.get();
            return page;
        };
        ASSERT_NE(OpenMainWindow(frame_, mouse.dir(), createPage), kit::WindowHandle::None);
        ASSERT_NE(page_, nullptr);
        // Attached only after the window is open; Replug therefore counts from a baseline rather
        // than from zero.
        frame_->GetPaintManager().AddNotifier(&recorder_);
    }

    // Waits up to 20 s for any message and compares only the first against the localised text, so
    // a timeout or a different first message both fail.
    bool Told(const char* key) {
        return shell::test::PumpUntil([&] { return !messages_.empty(); }, 20s) &&
               messages_.front() == shell::Localisation::LookUp(key);
    }

    // The mouse is unplugged and plugged in again, and the window has
    // handled both: the page reads the mouse once more.
    void Replug(SimulatedDevice& mouse) {
        // Counts only grow, so each wait compares with the count before its own step: the unplug
        // must be handled before the plug is sent, then the worker must finish the new read.
        const int before = recorder_.Count(shell::kNotifyUpdateProfile);
        mouse.command("unplug");
        ASSERT_TRUE(shell::test::PumpUntil([&] { return recorder_.Count(shell::kNotifyUpdateProfile) > before; }));
        const int unplugged = recorder_.Count(shell::kNotifyUpdateProfile);
        mouse.command("plug");
        ASSERT_TRUE(
            shell::test::PumpUntil([&] { return recorder_.Count(shell::kNotifyUpdateProfile) > unplugged; }));
        ASSERT_TRUE(shell::test::PumpUntil([&] { return !frame_->IsWorkerRunning(); }));
    }

    platform::test::TempFolder folder_;
    shell::MainFrame* frame_ = nullptr;
    shell::DevicePage* page_ = nullptr;
    std::vector<std::string> messages_;
    shell::test::NotifyRecorder recorder_;
};

// File 1 has the same settings byte flipped, by 0x01 rather than 0x55, so the file a repair would
// write fails its own check and the mouse's damaged image must stay as it was.
TEST_P(FamilyRepairTest, ADamagedDefaultFileIsNeverWrittenAndTheUserIsTold) {
    Image file1 = Shipped();
    file1[Family().settingsByte] ^= 0x01;
    auto mouse = DamagedMouse(file1);
    const Image damaged = mouse->image();
    Open(*mouse, false);
    EXPECT_TRUE(Told(Repair::kFileDamaged)) << (messages_.empty() ? "" : messages_.front());
    EXPECT_FALSE(page_->IsConnected());
    EXPECT_EQ(mouse->image(), damaged);

    // Plugged in again: read, found damaged, left alone, nothing more said.
    Replug(*mouse);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(mouse->image(), damaged);
}

// Quoll, Tarsel and Vimbra get file 1 damaged in a block only their library checks, so the library
// refuses the repair; the Corvix rows have no such byte, so the refusing entry point is used
// instead.
TEST_P(FamilyRepairTest, ARepairTheMouseRefusesIsTriedTwiceThenGivenUp) {
    Image file1 = Shipped();
    const bool libraryChecks = Family().libraryCheckedByte != 0;
    if (libraryChecks) file1[Family().libraryCheckedByte] ^= 0x01;
    auto mouse = DamagedMouse(file1);
    const Image damaged = mouse->image();
    Open(*mouse, !libraryChecks);
    EXPECT_TRUE(Told(Repair::kGaveUp)) << (messages_.empty() ? "" : messages_.front());
    if (!libraryChecks) {
        // Exactly two counted writes: one repair and one retry, then the page gives up.
        EXPECT_EQ(refusedImages, 2);
    }
    EXPECT_FALSE(page_->IsConnected());
    EXPECT_EQ(mouse->image(), damaged);

    // After replugging no further write is tried and nothing more is said, so the refusal count
    // stays at 2 and one message remains.
    Replug(*mouse);
    EXPECT_EQ(messages_.size(), 1u);
    if (!libraryChecks) {
        EXPECT_EQ(refusedImages, 2);
    }
    EXPECT_EQ(mouse->image(), damaged);
}

// The name function uses each row's name, so every instance is named after its family rather than
// its index.
INSTANTIATE_TEST_SUITE_P(Families, FamilyRepairTest, ::testing::Range<std::size_t>(0, 5),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(Families()[info.param].name);
                         });

}  // namespace
}  // namespace families::test
