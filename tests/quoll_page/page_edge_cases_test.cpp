// Edges of the Quoll page that decide which bytes reach the mouse: a key
// written in the last profile's table, rapid fire at its limits, the current
// DPI level alone, and file actions that must send nothing or fail openly.
// Each is checked in the simulated mouse's memory.

#include <set>

#include "quoll_page_fixture.h"
#include "shell/localisation.h"

namespace quoll_page::test {
using namespace ::mouse;
namespace {

using namespace std::chrono_literals;

constexpr int kKeyTable1 = 192;
constexpr int kKeyTableSize = 49;  // 12 slots and a checksum
constexpr int kKeySlots = 12;
constexpr int kClassicFireKeys = 484;
// The checksums of the blocks that hold the DPI count and the current level.
constexpr int kSettingsChecksum = 163;
constexpr int kStateChecksum = 191;
constexpr std::array<uint8_t, 4> kCtrlC = {0x02, 0x01, 0x00, 0x06};

std::array<uint8_t, 4> SlotBytes(const Image& image, int table, int slot) {
    const auto at = static_cast<std::size_t>(kKeyTable1 + table * kKeyTableSize + slot * 4);
    return {image[at], image[at + 1], image[at + 2], image[at + 3]};
}

// The addresses where two images differ.
std::set<int> Changed(const Image& before, const Image& after) {
    std::set<int> changed;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) changed.insert(static_cast<int>(i));
    return changed;
}

// A path in a folder of this test program's own, removed at exit.
std::string TempFile(const std::string& name) {
    static const platform::test::TempFolder folder;
    return folder / name;
}

class PageEdgeTest : public QuollPageTest {
  protected:
    // Waits until every notification raised so far has been delivered: one
    // sent after them comes last.
    void DeliverPending() {
        Pm().SendNotify(Control("device_Mouse_Quoll_page"), "test_settled", 0, 0, true);
        ASSERT_TRUE(shell::test::PumpUntil([&] { return recorder_.Count("test_settled") > 0; }));
        recorder_.events.clear();
    }
    void Type(const std::string& edit, const std::string& text) {
        Control(edit)->SetText(text);
        Pm().SendNotify(Control(edit), kit::DUI_MSGTYPE_TEXTCHANGED);
    }
    // The key assignment dialog gives `action` to the slot it is opened on.
    void NextKey(std::array<uint8_t, 4> action) {
        world_.editKey = [this, action](kit::WindowHandle, KeySlot& slot) {
            offered_.push_back(slot);
            slot.action = KeyAction{action[0], action[1], action[2], action[3]};
            return true;
        };
    }
    std::vector<KeySlot> offered_;
};

// The last profile edits and writes the last key table: profile 3 of the
// classic layout, profile 2 of the strip layout.
struct LastProfile {
    const char* layout;
    int profile;
};

class LastProfileKeyTest : public PageEdgeTest, public ::testing::WithParamInterface<LastProfile> {};

TEST_P(LastProfileKeyTest, SlotFiveOfTheLastTableIsEditedAndWrittenThere) {
    VirtualQuoll mouse(GetParam().layout);
    Open(mouse);
    const int table = GetParam().profile - 1;
    Click("profile" + std::to_string(GetParam().profile) + "_Quoll");
    ImageWhen([&](const Image& i) { return (i[kKeyModeByte] & 0x0F) == table; });
    ASSERT_TRUE(WaitSettled());
    const Image before = mouse.image();
    ASSERT_NE(SlotBytes(before, table, 4), kCtrlC);

    NextKey(kCtrlC);
    Click("profile_key_Quoll_5");
    // The key-mode byte goes to a refresh value and back after the tables.
    const Image after = ImageWhen([&](const Image& i) {
        return SlotBytes(i, table, 4) == kCtrlC && i[kKeyModeByte] == before[kKeyModeByte];
    });
    ASSERT_TRUE(WaitSettled());
    ASSERT_EQ(offered_.size(), 1u);
    EXPECT_EQ(offered_[0].index, 4);
    const KeyAction shown = offered_[0].action;
    EXPECT_EQ((std::array<uint8_t, 4>{shown.type, shown.p1, shown.p2, shown.p3}), SlotBytes(before, table, 4))
        << "the dialog opens on the last table's slot";
    for (int t = 0; t <= table; ++t)
        for (int slot = 0; slot < kKeySlots; ++slot)
            EXPECT_EQ(SlotBytes(after, t, slot), t == table && slot == 4 ? kCtrlC : SlotBytes(before, t, slot))
                << "table " << t << " slot " << slot;
    EXPECT_EQ(after[kKeyModeByte], before[kKeyModeByte]) << "the profile stays";
    EXPECT_EQ(Control("profile_key_Quoll_5")->GetText(), "Ctrl+C");
}

INSTANTIATE_TEST_SUITE_P(Layouts, LastProfileKeyTest,
                         ::testing::Values(LastProfile{"classic", 3}, LastProfile{"strip", 2}),
                         [](const auto& info) { return std::string(info.param.layout); });

TEST_F(PageEdgeTest, RapidFireKeepsItsLimitsAndTheContinueBoxSetsBitSeven) {
    VirtualQuoll mouse;
    Open(mouse);
    const Image start = mouse.image();
    const uint8_t countCode = start[kClassicFireKeys + 2];
    // Button 2 of profile 1 fires rapid-fire entry 1.
    const std::array<uint8_t, 4> fireKey = {0x06, static_cast<uint8_t>(countCode | 0x10), 0x00, 0x64};
    NextKey(fireKey);
    Click("profile_key_Quoll_2");
    ImageWhen([&](const Image& i) { return SlotBytes(i, 0, 1) == fireKey; });
    ASSERT_TRUE(WaitSettled());

    const struct {
        const char* edit;
        const char* typed;
        const char* kept;
    } limits[] = {
        {"result_fire_count1_Quoll", "16", "15"},   {"result_fire_count1_Quoll", "-3", "15"},
        {"result_fire_count1_Quoll", "15", "15"},   {"result_fire_time1_Quoll", "4097", "4096"},
        {"result_fire_time1_Quoll", "-1", "4096"},  {"result_fire_time1_Quoll", "4096", "4096"},
        {"result_fire_count1_Quoll", "20", "15"},   {"result_fire_time1_Quoll", "5000", "4096"},
    };
    for (const auto& limit : limits) {
        Type(limit.edit, limit.typed);
        EXPECT_EQ(Control(limit.edit)->GetText(), limit.kept) << limit.edit << " typed " << limit.typed;
    }
    ASSERT_FALSE(Control<kit::COptionUI>("result_fire_continue1_Quoll")->IsSelected());
    Pm().SendNotify(Control("result_fire_count1_Quoll"), kit::DUI_MSGTYPE_KILLFOCUS);
    // 15 shots (count code 14) every 4096 ms, in the entry and in the key.
    const std::array<uint8_t, 4> clamped = {0x06, 0x1E, 0x10, 0x00};
    Image image = ImageWhen([&](const Image& i) {
        return SlotBytes(i, 0, 1) == clamped && i[kClassicFireKeys + 2] == 14;
    });
    EXPECT_EQ(SlotBytes(image, 0, 1), clamped);
    EXPECT_EQ(image[kClassicFireKeys + 2], 14);
    EXPECT_EQ(image[kClassicFireKeys + 3], 0x10);
    EXPECT_EQ(image[kClassicFireKeys + 4], 0x00);

    ASSERT_TRUE(WaitSettled());
    Select("result_fire_continue1_Quoll");
    image = ImageWhen([&](const Image& i) { return SlotBytes(i, 0, 1)[1] == 0x9E; });
    EXPECT_EQ(SlotBytes(image, 0, 1), (std::array<uint8_t, 4>{0x06, 0x9E, 0x10, 0x00}));
    ASSERT_TRUE(WaitSettled());
}

TEST_F(PageEdgeTest, TheCurrentLevelsBoxWritesTheLevelAloneAndACountOfOneKeepsEveryLevel) {
    VirtualQuoll mouse;
    Open(mouse);
    // Another program changes level 7 meanwhile: what the page holds of it is old.
    const Image opened = mouse.image();
    const int step7 = opened[kDpiStepBytes + 3] >> 4;
    ASSERT_EQ(quollctl::test::quollctl(mouse, {"set", "dpi", std::to_string(step7 == 15 ? 14 : 15), "--level", "7"}).exit_code, 0);
    ASSERT_EQ(quollctl::test::quollctl(mouse, {"set", "dpi-color", "123456", "--level", "7"}).exit_code, 0);
    const Image before = mouse.image();
    ASSERT_NE(before, opened);
    ASSERT_GE(before[kDpiCountByte], 1) << "two levels at least to choose from";
    const int level = before[kCurrentDpiByte] == 0 ? 2 : 1;  // 1-based, not the current one
    Select("result_DPI" + std::to_string(level) + "_check_Quoll");
    ImageWhen([&](const Image& i) { return i[kCurrentDpiByte] == level - 1; });
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(Changed(before, mouse.image()), (std::set<int>{kCurrentDpiByte, kStateChecksum}))
        << "no DPI value, colour or count byte is written";

    Control<kit::CComboUI>("result_DPI_count_setting_Quoll")->SelectItem(0);
    ImageWhen([&](const Image& i) { return i[kDpiCountByte] == 0 && i[kCurrentDpiByte] == 0; });
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(Changed(before, mouse.image()),
              (std::set<int>{kDpiCountByte, kSettingsChecksum, kCurrentDpiByte, kStateChecksum}))
        << "the levels above the count keep their values and colours";
    EXPECT_TRUE(Control<kit::COptionUI>("result_DPI1_check_Quoll")->IsSelected());
    EXPECT_TRUE(Control("result_DPI1_slider_Quoll")->IsEnabled());
    for (int n = 2; n <= 7; ++n) {
        EXPECT_FALSE(Control("result_DPI" + std::to_string(n) + "_check_Quoll")->IsEnabled()) << n;
        EXPECT_FALSE(Control("result_DPI" + std::to_string(n) + "_slider_Quoll")->IsEnabled()) << n;
    }
}

TEST_F(PageEdgeTest, ACancelledSaveAndAMissingImportSendNothing) {
    VirtualQuoll mouse;
    Open(mouse);
    const Image original = mouse.image();

    world_.savePath = std::nullopt;  // the dialog cancelled
    recorder_.events.clear();
    Click("save_data_Quoll");
    DeliverPending();
    EXPECT_EQ(recorder_.Count("WRITE_QuollDATA"), 0);

    world_.openPath = TempFile("no-such-image.bin");
    Click("import_data_Quoll");
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !world_.messages.empty(); }));
    EXPECT_EQ(world_.messages, std::vector<std::string>{shell::Localisation::LookUp("*483")});
    ASSERT_TRUE(WaitSettled());
    EXPECT_TRUE(Page().IsConnected());
    EXPECT_FALSE(Page().IsResetPending()) << "nothing was sent, so no restart is awaited";
    EXPECT_EQ(mouse.image(), original);
}

// The mouse restarts after the default file and never comes back: the
// library gives up after its fifty reconnect attempts, a second apart.
TEST_F(PageEdgeTest, AResetThatNeverComesBackLeavesThePageDisabledAndSaysSo) {
    VirtualQuoll mouse("classic", {"--never-return"});
    Open(mouse);
    Click("reset_data_Quoll_1");
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !world_.messages.empty(); }, 90s));
    EXPECT_EQ(world_.messages, std::vector<std::string>{shell::Localisation::LookUp("*489")});
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !frame_->IsWorkerRunning(); }));
    EXPECT_FALSE(Page().IsConnected());
    EXPECT_FALSE(Control("device_Mouse_Quoll_page")->IsEnabled());
    EXPECT_FALSE(Page().IsResetPending()) << "a mouse plugged in again is read again";
}

}  // namespace
}  // namespace quoll_page::test
