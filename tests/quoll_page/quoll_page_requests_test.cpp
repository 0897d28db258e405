// The Quoll page's write requests end to end, in the program's window on a
// simulated Quoll: none is lost while another write runs, and an edit sends
// only what the user changed, so that another program's change stays.

#include <map>
#include <string>
#include <vector>

#include "quoll_page_fixture.h"

namespace quoll_page::test {
using namespace ::mouse;
namespace {

constexpr int kFireKeyBlockClassic = 484;

// The first byte of a DPI level's colour.
std::size_t ColourOf(int level) { return static_cast<std::size_t>(kDpiColours + 3 * (level - 1)); }

using QuollPageRequestsTest = QuollPageTest;

// A rapid-fire field left by clicking a profile tab raises two writes at
// once: the second used to be dropped while the first ran, leaving the mouse
// on the old profile while the window showed the new one.
TEST_F(QuollPageRequestsTest, ARapidFireFieldLeftForAProfileTabSendsBoth) {
    VirtualQuoll mouse;
    Open(mouse);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(WaitSettled());
        const int profile = round % 2 == 0 ? 2 : 1;
        const int shots = 3 + round;
        Control<kit::CEditUI>("result_fire_count1_Quoll")->SetText(std::to_string(shots));
        Pm().SendNotify(Control("result_fire_count1_Quoll"), kit::DUI_MSGTYPE_KILLFOCUS);
        Click("profile" + std::to_string(profile) + "_Quoll");
        const Image image = ImageWhen([&](const Image& i) {
            return (i[kKeyModeByte] & 0x0F) == profile - 1 && i[kFireKeyBlockClassic + 2] == shots - 1;
        });
        EXPECT_EQ(image[kKeyModeByte] & 0x0F, profile - 1);
        EXPECT_EQ(image[kFireKeyBlockClassic + 2], shots - 1);
    }
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(world_.messages.empty()) << world_.messages.front();
}

// Edits made while a write runs wait for it, each with the values of its own
// moment; repeated edits of one slider send its last value.
TEST_F(QuollPageRequestsTest, EditsMadeWhileAWriteRunsAllReachTheMouse) {
    VirtualQuoll mouse;
    Open(mouse);
    Control<kit::CComboUI>("result_DPI_count_setting_Quoll")->SelectItem(6);  // seven levels
    for (const int step : {2, 3, 4}) Slide("result_DPI3_slider_Quoll", step);
    Slide("result_DPI1_slider_Quoll", 12);
    Slide("result_DPI6_slider_Quoll", 7);
    world_.pickedColour = 0xFF405060u;
    Click("result_DPI5_color_Quoll");
    Select("result_LED_mode_rainbow_Quoll");
    Click("profile3_Quoll");
    Slide("result_DPI3_slider_Quoll", 13);
    EXPECT_TRUE(shell::test::PumpUntil([&] { return !frame_->WaitingWrites().Empty(); }));

    const auto all = [](const Image& i) {
        return i[kDpiCountByte] == 6 && DpiStep(i, 1) == 12 && DpiStep(i, 3) == 13 && DpiStep(i, 6) == 7 &&
               i[ColourOf(5)] == 0x40 && i[ColourOf(5) + 1] == 0x50 && i[ColourOf(5) + 2] == 0x60 &&
               i[kLedEffectByte] == 0x81 + 2 && (i[kKeyModeByte] & 0x0F) == 2;
    };
    EXPECT_TRUE(all(ImageWhen(all)));
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(world_.messages.empty()) << world_.messages.front();
}

// Another program changes the mouse (quollctl here); an edit in the window
// afterwards sends the user's change and leaves the other program's alone,
// although the page's model still holds the older values.
TEST_F(QuollPageRequestsTest, AnEditLeavesAnotherProgramsChangeInPlace) {
    struct Case {
        const char* what;
        std::vector<std::string> otherProgram;
        std::vector<std::size_t> itChanged;  // addresses that must keep its values
        std::function<void()> edit;
        std::function<bool(const Image&)> editArrived;
    };
    VirtualQuoll mouse;
    Open(mouse);
    const std::vector<Case> cases{
        {"DPI level 3's value, then level 1's slider",
         {"set", "dpi", "9", "--level", "3"},
         {static_cast<std::size_t>(kDpiStepBytes + 1)},
         [&] { Slide("result_DPI1_slider_Quoll", 4); },
         [](const Image& i) { return DpiStep(i, 1) == 4; }},
        {"the level count, then level 2's colour",
         {"set", "dpi-count", "4"},
         {static_cast<std::size_t>(kDpiCountByte)},
         [&] {
             world_.pickedColour = 0xFF0A0B0Cu;
             Click("result_DPI2_color_Quoll");
         },
         [](const Image& i) { return i[ColourOf(2)] == 0x0A && i[ColourOf(2) + 2] == 0x0C; }},
        {"level 1's colour, then the current level",
         {"set", "dpi-color", "102030", "--level", "1"},
         {ColourOf(1), ColourOf(1) + 1, ColourOf(1) + 2},
         [&] { Select("result_DPI2_check_Quoll"); },
         [](const Image& i) { return i[kCurrentDpiByte] == 1; }},
        {"the lighting effect, then the lighting extent",
         {"set", "lighting", "waltz"},
         {static_cast<std::size_t>(kLedEffectByte)},
         [&] { Select("result_LED_light_half_Quoll"); },
         [](const Image& i) { return (i[kStripControl + 9] & 0x80) == 0; }},
    };
    // Every change the other program made stays through every later edit.
    std::map<std::size_t, uint8_t> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WaitSettled());
        const auto run = quollctl::test::quollctl(mouse, c.otherProgram);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Image changed = mouse.image();
        for (const std::size_t address : c.itChanged) kept[address] = changed[address];
        c.edit();
        const Image image = ImageWhen(c.editArrived);
        ASSERT_TRUE(c.editArrived(image));
        for (const auto& [address, value] : kept) EXPECT_EQ(image[address], value) << "address " << address;
    }
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(world_.messages.empty()) << world_.messages.front();
}

}  // namespace
}  // namespace quoll_page::test
