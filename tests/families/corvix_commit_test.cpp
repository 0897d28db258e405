// A Corvix commit that fails, in either mode, in the program's window on a
// simulated mouse: the page says so and keeps the edits, and the next commit
// sends them even when the library has lost what was staged meanwhile.

#include <atomic>

#include "corvix_page_fixture.h"
#include "entry_point_override.h"

namespace families::test {
namespace {

// The next commit fails, and the library forgets what was staged (a read of
// the mouse replaces its staged copy), as a library that kept nothing would.
std::atomic<bool> failNextCommit{false};
template <auto Write, auto Read>
int CommitFailingOnce() {
    if (!failNextCommit.exchange(false)) return Write();
    Read();
    return -1;
}

int CorvixWrite() { return shell::DeviceApi::Instance().corvix().WriteMCUDevice_Corvix(); }
int CorvixRead() { return shell::DeviceApi::Instance().corvix().ReadMCUDevice_Corvix(); }
int DriverWrite() { return shell::DeviceApi::Instance().corvixDriver().WriteMCUDevice_Corvix_Driver(); }
int DriverRead() { return shell::DeviceApi::Instance().corvixDriver().ReadMCUDevice_Corvix_Driver(); }

const shell::CorvixEntryPoints& CorvixFailingOnce() {
    return WithEntry<&shell::CorvixEntryPoints::WriteMCUDevice_Corvix, &CommitFailingOnce<&CorvixWrite, &CorvixRead>>(
        shell::DeviceApi::Instance().corvix());
}
const shell::CorvixDriverEntryPoints& DriverFailingOnce() {
    return WithEntry<&shell::CorvixDriverEntryPoints::WriteMCUDevice_Corvix_Driver,
                     &CommitFailingOnce<&DriverWrite, &DriverRead>>(shell::DeviceApi::Instance().corvixDriver());
}

using CorvixCommitTest = CorvixPageTest;

TEST_P(CorvixCommitTest, AFailedCommitKeepsTheEditsAndTheNextSendsThem) {
    VirtualCorvix mouse(Driver());
    corvixApi_ = &CorvixFailingOnce();
    driverApi_ = &DriverFailingOnce();
    Open(mouse);
    const Image before = mouse.image();
    const int level2 = DpiValue(before, 1) == 4200 ? 43 : 42;
    Slide(Name("result_DPI2_slider_"), level2);
    Type(Name("result_fire_time_"), "90");

    failNextCommit = true;
    Click(Name("write_data_"));
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_.front(), shell::Localisation::LookUp("*492"));
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(DpiValue(mouse.image(), 1), DpiValue(before, 1));
    // The page still shows the edits.
    EXPECT_EQ(Control<kit::CSliderUI>(Name("result_DPI2_slider_"))->GetValue(), level2);

    messages_.clear();
    Click(Name("write_data_"));
    const auto sent = [&](const Image& i) { return DpiValue(i, 1) == level2 * 100 && i[kFireTime] == 90; };
    EXPECT_TRUE(sent(ImageWhen(sent)));
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

INSTANTIATE_TEST_SUITE_P(Modes, CorvixCommitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Driver" : "Corvix"; });

}  // namespace
}  // namespace families::test
