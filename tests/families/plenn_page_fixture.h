/*
 * Drives the program's main window offscreen with the keyboard page on a simulated Plenn keyboard,
 * and records what the page would show the user. Open builds the window with a page factory that
 * gives the real CDialogKeySetting only to the KeyboardPage tag and an AbsentDevice to every other
 * tag. The factory routes the page's dialogs, colour chooser, confirmations, messages and toasts
 * into fields a test can read. Open must come first, because Control, Click, WaitSettled,
 * ImageWhen and Caption all go through frame_, page_ or keyboard_, which it sets. To change the
 * entry points, set api_ before Open; to answer the write's warning, call AnswerWarning before the
 * click that shows it.
 */
#pragma once
// The keyboard page's test fixture: the program's window (offscreen) with
// the keyboard page on a simulated Plenn keyboard, and the user's clicks.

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

using namespace std::chrono_literals;
using Image = std::vector<uint8_t>;

// Addresses in the keyboard's memory.
inline constexpr std::size_t kProfile = 0x000;
inline constexpr std::size_t kLed = 0x008;
inline constexpr std::size_t kTable0 = 0x020;
inline constexpr std::size_t kTable1 = 0x0F8;

// A vhid-plenn keyboard; `faults`: the simulator's fault options.
class VirtualPlenn : public SimulatedDevice {
  public:
    // `start` is the memory the simulator begins with, and `faults` holds its command-line fault
    // options, such as the unplug ones the transfer test passes.
    explicit VirtualPlenn(const Image& start = {}, const std::vector<std::string>& faults = {})
        : SimulatedDevice(VHID_PLENN_PROGRAM, faults, start) {}
};

// The program's factory memory image, which the page tests expect to be 2048 bytes.
inline Image FactoryImage() {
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
        // The window calls this for each page it makes. page_ keeps a non-owning pointer to the
        // keyboard page, and the window takes the unique_ptr.
        const auto createPage = [this](std::string_view tag, kit::WindowHandle owner)
            -> std::unique_ptr<shell::DevicePage> {
            if (!kit::EqualsNoCase(tag, "KeyboardPage"))
                return std::make_unique<AbsentDevice>(shell::DeviceFamily::Quoll, owner);
            CDialogKeySetting::Services services;
            services.dialogs = std::make_unique<StandInDialogs>(filePath_);
            services.chooseColour = [](kit::WindowHandle, kit::ARGB& colour) {
                // A fixed colour answer: the write test expects its 0x0A, 0x80 and 0xF0 bytes at
                // kLed + 4 to kLed + 6.
                colour = 0xFF0A80F0u;
                return true;
            };
            services.confirm = [](kit::WindowHandle, const std::string&) { return true; };
            services.inform = [this](kit::WindowHandle, const std::string& text) { messages_.push_back(text); };
            services.toast = [this](kit::WindowHandle, const std::string& text) { toasts_.push_back(text); };
            auto page = std::make_unique<CDialogKeySetting>(owner, std::move(services),
                                                            api_ ? *api_ : shell::DeviceApi::Instance().plenn());
            page_ = page.get();
            return page;
        };
        ASSERT_NE(OpenMainWindow(frame_, keyboard.dir(), createPage), kit::WindowHandle::None);
        ASSERT_NE(page_, nullptr);
        // Waits until the page is connected and settled, so tests start from the memory the page
        // read.
        ASSERT_TRUE(WaitSettled());
    }

    kit::CPaintManagerUI& Pm() const { return frame_->GetPaintManager(); }
    template <class T = kit::CControlUI>
    T* Control(const std::string& name) const {
        return dynamic_cast<T*>(Pm().FindControl(name));
    }
    // Returns true once the page is connected and settled, and false if that takes longer than 20
    // s.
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
    // Answers the warning box the write shows first (OK or Cancel), keeping its text.
    void AnswerWarning(bool ok = true) {
        // Polls every 20 ms until a box appears, then records its text in warning_, closes it with
        // OK or Cancel and deletes itself, so one call answers one box.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, ok] {
            auto* box = dynamic_cast<shell::WarrningMessage*>(
                kit::CWindowWnd::FromHandle(kit::FindWindow("MessageBox")));
            if (!box) return;
            warning_ = box->GetPaintManager().FindControl("label_display")->GetText();
            box->Close(ok ? kit::IDOK : kit::IDCANCEL);
            timer->deleteLater();
        });
        timer->start(20);
    }

    // The entry points the page calls; none: the bound library's.
    const shell::PlennEntryPoints* api_ = nullptr;
    // Set by Open and read by ImageWhen.
    VirtualPlenn* keyboard_ = nullptr;
    shell::MainFrame* frame_ = nullptr;
    CDialogKeySetting* page_ = nullptr;
    std::optional<std::string> filePath_;
    // Texts of the page's inform calls, in order.
    std::vector<std::string> messages_;
    std::vector<std::string> toasts_;  // short confirmations shown
    // Text of the last warning box answered.
    std::string warning_;
    // Folder for the files tests save and import.
    platform::test::TempFolder temp_;
};

}  // namespace families::test
