// Hot-plug across families in the program's window: a Quoll and a Tarsel
// mouse on one bus, sharing their vendor and product IDs as they do by
// default, each read by its own family's page through its own library.
// Unplugging either mouse disconnects its own page only.

#include <gtest/gtest.h>

#include "app/page_catalogue.h"
#include "page_test_doubles.h"
#include "shell/main_frame.h"
#include "shell/shell_messages.h"
#include "shell_test_support.h"
#include "support/virtual_quoll.h"

namespace families::test {
namespace {

using namespace std::chrono_literals;
using quollctl::test::VirtualQuoll;
using shell::DeviceFamily;

class FamilyHotplugTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::test::EnsureApp();
        kit::CPaintManagerUI::SetResourcePath(VORTELIN_SKIN_DIR);
    }
    void TearDown() override {
        if (frame_) frame_->GetPaintManager().RemoveNotifier(&recorder_);
        CloseMainWindow(frame_);
    }
    shell::DevicePage& Page(DeviceFamily family) const { return *frame_->Page(family); }

    shell::MainFrame* frame_ = nullptr;
    shell::test::NotifyRecorder recorder_;
};

TEST_F(FamilyHotplugTest, UnpluggingOneFamilysMouseLeavesTheOtherFamilysPageConnected) {
    VirtualQuoll quoll;
    VirtualQuoll tarsel("classic", {"--family", "tarsel", "--dir", quoll.dir()});
    ASSERT_NE(OpenMainWindow(frame_, quoll.dir(), shell::CreateDevicePage), kit::WindowHandle::None);
    frame_->GetPaintManager().AddNotifier(&recorder_);
    ASSERT_TRUE(shell::test::PumpUntil(
        [&] {
            return Page(DeviceFamily::Quoll).IsConnected() && Page(DeviceFamily::Tarsel).IsConnected() &&
                   !frame_->IsWorkerRunning();
        },
        30s));

    const struct {
        VirtualQuoll& mouse;
        DeviceFamily gone, staying;
        const char* goneError;
        const char* stayingError;
    } cases[] = {
        {quoll, DeviceFamily::Quoll, DeviceFamily::Tarsel, "Quoll_Connet_Error", "Tarsel_Connet_Error"},
        {tarsel, DeviceFamily::Tarsel, DeviceFamily::Quoll, "Tarsel_Connet_Error", "Quoll_Connet_Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goneError);
        recorder_.events.clear();
        c.mouse.command("unplug");
        ASSERT_TRUE(shell::test::PumpUntil([&] { return !Page(c.gone).IsConnected(); }, 20s))
            << "the other family's mouse, with the same IDs, is no stand-in for it";
        // Plugged in again and read: every handling of the removal is over by then.
        c.mouse.command("plug");
        ASSERT_TRUE(shell::test::PumpUntil(
            [&] { return Page(c.gone).IsConnected() && !frame_->IsWorkerRunning(); }, 20s));
        EXPECT_TRUE(Page(c.staying).IsConnected());
        EXPECT_EQ(recorder_.Count(c.goneError), 1);
        EXPECT_EQ(recorder_.Count(c.stayingError), 0);
    }
}

}  // namespace
}  // namespace families::test
