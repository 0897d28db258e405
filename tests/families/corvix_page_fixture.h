/*
 * Sets up each Corvix page test. A simulated Corvix mouse runs as a child process in the mode the
 * test parameter picks, and the program's main window opens on it with that mode's page. Service
 * hooks record messages, toasts and unapplied-edit questions instead of showing dialogs. Open
 * builds the page through a factory the window calls, so it must run before any control lookup or
 * user action; page_, frame_ and mouse_ stay null until then. Control names are the layout's stems
 * plus the mode suffix, and the byte offsets below address the simulator's persisted memory that
 * tests read back.
 */
#pragma once
// The Corvix page tests' ground: a vhid-corvix mouse in either mode and the
// program's window (offscreen) with the mode's page on it, stand-in dialogs,
// and the clicks, slides and typing a user would do. Tests check the
// simulator's persisted memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "families/dialog_mouse_corvix_driver_setting.h"
#include "families/dialog_mouse_corvix_setting.h"
#include "page_test_doubles.h"
#include "platform/app_folders.h"
#include "platform/device_interface_notifier.h"
#include "shell/localisation.h"
#include "shell/main_frame.h"
#include "shell_test_support.h"
#include "support/child_process.h"
#include "support/virtual_quoll.h"

namespace families::test {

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

// Reads the little-endian 16-bit value of a zero-based level. Level 2 reads bytes 0x24 and 0x25,
// so 0xAC, 0x0D gives 0x0DAC = 3500.
inline int DpiValue(const Image& i, int level) { return i[kDpiValues + 2 * level] | i[kDpiValues + 2 * level + 1] << 8; }

// A vhid-corvix mouse in either mode.
class VirtualCorvix : public SimulatedDevice {
  public:
    // Runs the simulator program with --family driver or --family corvix.
    explicit VirtualCorvix(bool driver)
        : SimulatedDevice(VHID_CORVIX_PROGRAM, {"--family", driver ? "driver" : "corvix"}) {}
};

class CorvixPageTest : public ::testing::TestWithParam<bool> {  // driver mode?
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
        // The temporary folder becomes the data folder that Open hands to the page.
        dataFolder_ = temp_.path();
    }
    // Removal errors are ignored through the error_code, so teardown never throws.
    void TearDown() override {
        CloseMainWindow(frame_);
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }

    bool Driver() const { return GetParam(); }
    std::string Suffix() const { return Driver() ? "Corvix_Driver" : "Corvix"; }
    // Appends the mode suffix: "write_data_" becomes "write_data_Corvix", or
    // "write_data_Corvix_Driver" in driver mode.
    std::string Name(const std::string& stem) const { return stem + Suffix(); }
    // The path of reset file n for this mode: n = 2 in driver mode gives
    // Driver_RHMZCorvixData_Cfg2.bin in the program folder.
    std::string DefaultFile(int n) const {
        return platform::AppFolders::programFolder() + (Driver() ? "Driver_RHMZCorvixData_Cfg" : "RHMZCorvixData_Cfg") +
               std::to_string(n) + ".bin";
    }
    std::string WordFile() const { return dataFolder_ + "/DriverTempCPIAndLedData.bin"; }

    void Open(VirtualCorvix& mouse) {
        mouse_ = &mouse;
        // The window calls this once for each page tag. Only the tag that matches the mode,
        // compared without case, gets the real page, which is recorded in page_; any other tag
        // gets an absent device.
        const auto createPage = [this](std::string_view tag, kit::WindowHandle owner)
            -> std::unique_ptr<shell::DevicePage> {
            CorvixMousePage::Services services;
            services.dialogs = std::make_unique<StandInDialogs>(filePath_);
            // Always answers with this colour, so tests know which bytes a colour click commits.
            services.chooseColour = [](kit::WindowHandle, kit::ARGB& colour) {
                colour = 0xFF0A80F0u;
                return true;
            };
            services.confirm = [](kit::WindowHandle, const std::string&) { return true; };
            services.inform = [this](kit::WindowHandle, const std::string& text) { messages_.push_back(text); };
            services.toast = [this](kit::WindowHandle, const std::string& text) { toasts_.push_back(text); };
            services.dataFolder = dataFolder_;
            // The key assignment dialog is modal: tests answer for it.
            services.editKey = [this](kit::WindowHandle, mouse::KeySlot& slot) {
                return editKey_ && editKey_(slot);
            };
            std::unique_ptr<CorvixMousePage> page;
            if (kit::EqualsNoCase(tag, "MousePageCorvix") && !Driver())
                page = std::make_unique<CDialogMouseCorvixSetting>(
                    owner, std::move(services), corvixApi_ ? *corvixApi_ : shell::DeviceApi::Instance().corvix());
            else if (kit::EqualsNoCase(tag, "MousePageCorvixDriver") && Driver())
                page = std::make_unique<CDialogMouseCorvixDriverSetting>(
                    owner, std::move(services), driverApi_ ? *driverApi_ : shell::DeviceApi::Instance().corvixDriver());
            else
                return std::make_unique<AbsentDevice>(shell::DeviceFamily::Quoll, owner);
            page_ = page.get();
            return page;
        };
        // Records which page was asked, then answers with unappliedAnswer_.
        const auto askUnapplied = [this](shell::DevicePage& page) {
            unappliedAsked_.push_back(&page);
            return unappliedAnswer_;
        };
        // The window opens on the mouse's folder; Open then waits for the page to connect and
        // settle.
        ASSERT_NE(OpenMainWindow(frame_, mouse.dir(), createPage, askUnapplied), kit::WindowHandle::None);
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(WaitSettled());
    }

    kit::CPaintManagerUI& Pm() const { return frame_->GetPaintManager(); }
    template <class T = kit::CControlUI>
    T* Control(const std::string& name) const {
        // Null when no control has the name or when it is not a T.
        return dynamic_cast<T*>(Pm().FindControl(name));
    }
    bool Settled() const { return PageSettled(*frame_, *page_, Name("device_Mouse_") + "_page"); }
    bool WaitSettled() {
        // Waits up to 20 s for the page to report connected and for the window's check of the page
        // control Name("device_Mouse_") + "_page" to pass.
        return shell::test::PumpUntil([&] { return page_->IsConnected() && Settled(); }, 20s);
    }
    Image ImageWhen(const std::function<bool(const Image&)>& ok) { return families::test::ImageWhen(*mouse_, ok); }
    void Click(const std::string& name) { ClickControl(Pm(), name); }
    void Slide(const std::string& name, int value) { SlideControl(Pm(), name, value); }
    void Type(const std::string& name, const std::string& text) { TypeInto(Pm(), name, text); }

    platform::test::TempFolder temp_;
    std::string dataFolder_;
    VirtualCorvix* mouse_ = nullptr;
    shell::MainFrame* frame_ = nullptr;
    CorvixMousePage* page_ = nullptr;
    std::optional<std::string> filePath_;
    std::vector<std::string> messages_;
    std::vector<std::string> toasts_;  // short confirmations shown
    // Leaving a page with unapplied edits: the pages asked about, the answer.
    std::vector<shell::DevicePage*> unappliedAsked_;
    // Discard unless a test changes it before leaving the page.
    shell::UnappliedChoice unappliedAnswer_ = shell::UnappliedChoice::Discard;
    std::function<bool(mouse::KeySlot&)> editKey_;
    // The family's entry points the page gets; none: the bound library's.
    const shell::CorvixEntryPoints* corvixApi_ = nullptr;
    const shell::CorvixDriverEntryPoints* driverApi_ = nullptr;
};

}  // namespace families::test
