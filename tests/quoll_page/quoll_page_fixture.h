#pragma once
// The main window with the real layout and the Quoll page on a simulated
// Quoll, the page's dialogs replaced by stand-ins. Tests act as a user's
// clicks would (the controls' own notifications) and check the simulator's
// persisted image, not the page's model.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui_lib.h"
#include "platform/file_dialogs.h"
#include "platform/pointer_settings.h"
#include "quoll_page/dialog_mouse_quoll_setting.h"
#include "shell/main_frame.h"
#include "shell_test_support.h"
#include "support/virtual_quoll.h"

namespace quoll_page::test {
using namespace ::mouse;

using Image = std::vector<uint8_t>;
using quollctl::test::VirtualQuoll;

// Configuration addresses the tests look at.
constexpr int kReportRateByte = 4;
constexpr int kDpiCountByte = 43;
constexpr int kDpiStepBytes = 44;
constexpr int kDpiColours = 87;
constexpr int kKeyModeByte = 164;
constexpr int kLedEffectByte = 165;
constexpr int kCurrentDpiByte = 166;
constexpr int kStripControl = 1008;

// The step of DPI level `level` (1-based): two levels share a byte.
inline int DpiStep(const std::vector<uint8_t>& image, int level) {
    const uint8_t pair = image[static_cast<std::size_t>(kDpiStepBytes + (level - 1) / 2)];
    return (level - 1) % 2 == 0 ? pair & 0x0F : pair >> 4;
}

// What the page asked of its dialogs, and what they answer.
struct FakeWorld {
    std::optional<std::string> openPath;
    std::optional<std::string> savePath;
    kit::ARGB pickedColour = 0xFF112233u;
    bool colourConfirmed = true;
    bool confirm = true;
    std::vector<std::string> messages;  // texts shown to the user
    std::vector<std::string> toasts;    // short confirmations shown
    int colourRequests = 0;
    // The desktop's pointer settings as the page handed them over.
    std::vector<platform::PointerLevels> applied;
    platform::PointerSettings::Applied followed{true, true, true, false};
    // Stands in for the key assignment dialog when set.
    std::function<bool(kit::WindowHandle owner, KeySlot& slot)> editKey;
};

// One edit a user makes and what the mouse's memory then holds.
struct EditCase {
    const char* what;
    std::function<void()> act;
    std::function<bool(const Image&)> holds;
};

class QuollPageTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the window on `mouse` and waits until the page shows it.
    void Open(quollctl::test::VirtualQuoll& mouse);

    CDialogMouseQuollSetting& Page() const { return *page_; }
    kit::CPaintManagerUI& Pm() const { return frame_->GetPaintManager(); }
    template <class T = kit::CControlUI>
    T* Control(const std::string& name) const {
        return dynamic_cast<T*>(Pm().FindControl(name));
    }
    // No worker runs and the page is usable again.
    bool Settled() const;
    bool WaitSettled();
    // Waits until the simulator's image satisfies `ok`; returns the image.
    std::vector<uint8_t> ImageWhen(const std::function<bool(const std::vector<uint8_t>&)>& ok);

    // Each edit in turn, once the page is usable again, until the mouse holds it.
    void ExpectEachEditReachesTheMouse(const std::vector<EditCase>& cases);

    // A user's actions.
    void Click(const std::string& name);
    void Select(const std::string& name);
    void Slide(const std::string& name, int value);

    FakeWorld world_;
    quollctl::test::VirtualQuoll* mouse_ = nullptr;
    shell::MainFrame* frame_ = nullptr;
    CDialogMouseQuollSetting* page_ = nullptr;
    shell::test::NotifyRecorder recorder_;
};

}  // namespace quoll_page::test
