// The fire-key and light-strip sections end to end: the program's window on a
// simulated Quoll of each layout, checked in the simulator's memory.

#include "quoll_page/fire_key_edit_quoll.h"
#include "quoll_page/uart_led_edit_quoll.h"
#include "quoll_page_fixture.h"
#include "shell/localisation.h"

namespace quoll_page::test {
using namespace ::mouse;
namespace {


// Byte offsets in the simulator's memory image. The fire colours take three bytes per record, so
// record 7's colour starts at 57 + 21, and kFireParameter1 takes one byte per record, at 171 +
// record.
constexpr int kFireColours = 57;
constexpr int kFireParameter1 = 171;
constexpr int kLedPowerByte = 167;
// Strip effects are three bytes each, so effect n starts at 896 + 3n. The mode data keeps one byte
// per slot: slot 1 at 1000 and slot 3 at 1002.
constexpr int kStripEffects = 896;
constexpr int kLedModeData = 1000;
// Bit 6 is the sound switch and the low six bits are its level.
constexpr int kStripSoundByte = 1016;
// In the simulator's records: FD count A1 04 dx dy FE hi lo ...
constexpr int kGunCountAt = 1, kXAt = 4, kShootTimeAt = 7;

// Records are 24 bytes each. The strip layout's start at 290 and every other layout's at 1808, so
// classic record 7 is at 1976 and strip record 6 is at 434.
int RecordAddress(int layout, int record) { return (layout == kLayoutStrip ? 290 : 1808) + 24 * record; }

// Drives the page's controls as a user would and cuts 24-byte fire records out of memory images.
class StripFirePageTest : public QuollPageTest {
  protected:
    // Types into an edit as the user would: new text, then its notification.
    void Type(const std::string& name, const std::string& text) {
        // An edit that is not found fails this assertion, which returns from Type only, so the
        // calling test carries on.
        auto* edit = Control<kit::CEditUI>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->SetText(text);
        Pm().SendNotify(edit, kit::DUI_MSGTYPE_TEXTCHANGED);
    }
    std::string Text(const std::string& name) { return Control(name)->GetText(); }
    // Copies the record's 24 bytes at the address for the page's current layout.
    std::vector<uint8_t> Record(const Image& image, int record) {
        const auto at = image.begin() + RecordAddress(Page().Layout(), record);
        return {at, at + 24};
    }
};

// On a classic mouse preset 6 spans records 7 to 9: segment 1 edits record 7 and segment 3 edits
// record 9.
TEST_F(StripFirePageTest, ClassicPresetSixEditsRecordsSevenToNine) {
    VirtualQuoll mouse;
    Open(mouse);
    const Image before = mouse.image();
    Click("fire_macro_Settings_Quoll");
    EXPECT_EQ(Control<kit::CTabLayoutUI>("Setting_switch_Quoll")->GetCurSel(), 5);
    // Before any preset is chosen, the first segment shows record 0's gun count.
    EXPECT_EQ(Text("result_fire_gun_count1_Quoll"), std::to_string(before[RecordAddress(0, 0) + kGunCountAt]));

    Click("gun_762mm_Fire_Quoll");
    EXPECT_EQ(Text("result_fire_gun_count3_Quoll"), std::to_string(before[RecordAddress(0, 9) + kGunCountAt]));
    // The layout asks for seven presets: the extra segments stay out of sight.
    EXPECT_FALSE(Control("result_fire_gun_count2_Quoll")->IsVisible());

    Type("result_fire_X_Value1_Quoll", "9");
    Image image = ImageWhen([](const Image& i) { return i[RecordAddress(0, 7) + kXAt] == 9; });
    EXPECT_EQ(image[RecordAddress(0, 7) + kXAt], 9);
    // Only the noted bytes of the one changed record moved.
    for (int r = 0; r < 10; ++r) {
        if (r == 7) continue;
        EXPECT_EQ(Record(image, r), Record(before, r)) << "record " << r;
    }
    Image expected7 = Record(before, 7);
    expected7[kXAt] = 9;
    EXPECT_EQ(Record(image, 7), expected7);

    // Out of range: only the text is corrected, nothing is written.
    const Image beforeCorrection = ImageWhen([](const Image&) { return true; });
    // 70000 is corrected to 65534, and the 50 ms pump gives any write time to land before the
    // image is compared.
    Type("result_fire_shoot_time_Value3_Quoll", "70000");
    EXPECT_EQ(Text("result_fire_shoot_time_Value3_Quoll"), "65534");
    shell::test::Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(mouse.image(), beforeCorrection);
    // This is awaited before X is typed, so the correction to 87 below is checked with the
    // adjustment 40 already stored at 171 + 9.
    Type("result_fire_X_Adjustment_Value3_Quoll", "40");
    ImageWhen([](const Image& i) { return i[kFireParameter1 + 9] == 40; });
    Type("result_fire_X_Value3_Quoll", "100");
    EXPECT_EQ(Text("result_fire_X_Value3_Quoll"), "87");
    // The record written for the count carries the edits as they now read: shoot time 65534 =
    // 0xFFFE, high byte first, and X 87.
    Type("result_fire_gun_count3_Quoll", "7");
    image = ImageWhen([](const Image& i) { return i[RecordAddress(0, 9) + kGunCountAt] == 7; });
    EXPECT_EQ(image[RecordAddress(0, 9) + kShootTimeAt], 0xFF);
    EXPECT_EQ(image[RecordAddress(0, 9) + kShootTimeAt + 1], 0xFE);
    EXPECT_EQ(image[RecordAddress(0, 9) + kXAt], 87);
    EXPECT_EQ(image[kFireParameter1 + 9], 40);

    // A colour through the picker goes to the segment's record's colour.
    world_.pickedColour = 0xFF0A80F0u;
    Click("result_fire_color1_Quoll");
    image = ImageWhen([](const Image& i) { return i[kFireColours + 21] == 0x0A; });
    EXPECT_EQ(image[kFireColours + 21], 0x0A);
    EXPECT_EQ(image[kFireColours + 22], 0x80);
    EXPECT_EQ(image[kFireColours + 23], 0xF0);
    EXPECT_EQ(Control("result_fire_color1_Quoll")->GetBkColor(), 0xFF0A80F0u);
    // front() is streamed only when the check fails, and that happens only when the list is not
    // empty.
    EXPECT_TRUE(world_.messages.empty()) << world_.messages.front();

    // After a fresh read the fire-macro tab starts again at preset 0.
    Click("reset_data_Quoll_2");
    ASSERT_TRUE(WaitSettled());
    ASSERT_TRUE(shell::test::PumpUntil([&] { return Page().IsConnected() && Settled(); }));
    EXPECT_EQ(FireKeyEdit_Quoll::Instance()->CurrentPreset(), -1);
    Click("fire_macro_Settings_Quoll");
    EXPECT_EQ(FireKeyEdit_Quoll::Instance()->CurrentPreset(), 0);
}

// On the strip layout preset 6 has one segment, record 6, at 290 + 144 = 434.
TEST_F(StripFirePageTest, StripPresetSixEditsRecordSixOnly) {
    VirtualQuoll mouse("strip");
    Open(mouse);
    const Image before = mouse.image();
    Click("fire_macro_Settings_Quoll");
    Click("gun_762mm_Fire_Quoll");
    EXPECT_EQ(Text("result_fire_gun_count1_Quoll"), std::to_string(before[RecordAddress(1, 6) + kGunCountAt]));
    Type("result_fire_gun_count1_Quoll", "42");
    const Image image = ImageWhen([](const Image& i) { return i[RecordAddress(1, 6) + kGunCountAt] == 42; });
    Image expected = Record(before, 6);
    expected[kGunCountAt] = 42;
    EXPECT_EQ(Record(image, 6), expected);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Record(image, r), Record(before, r)) << "record " << r;
}

TEST_F(StripFirePageTest, EveryStripEditReachesTheMouse) {
    VirtualQuoll mouse("strip");
    Open(mouse);
    Click("led_Settings_Quoll");
    // The LED section is index 3 of the settings switch.
    EXPECT_EQ(Control<kit::CTabLayoutUI>("Setting_switch_Quoll")->GetCurSel(), 3);
    UartLedEdit_Quoll& editor = *UartLedEdit_Quoll::Instance();
    const Image start = mouse.image();
    // The effect byte holds the active slot counted from 0, while the options are numbered from 1.
    EXPECT_TRUE(Control<kit::COptionUI>("result_uart_led_mode_Quoll_" +
                                        std::to_string(start[kLedEffectByte] + 1))
                    ->IsSelected());
    // Reads byte 0 to 2 of the effect the editor shows at call time, so it follows each change of
    // effect. Effect 16, for example, starts at 896 + 48 = 944.
    auto effectAt = [&](const Image& i, int byte) {
        return i[static_cast<std::size_t>(kStripEffects + 3 * editor.CurrentEffect() + byte)];
    };
    auto* slot3 = Control<kit::CComboUI>("result_led_switch_Quoll_3");
    // Choosing 6 when slot 3 already has 5, and 5 otherwise, makes the selection a real change.
    const int slot3Choice = slot3->GetCurSel() == 5 ? 6 : 5;

    // Each entry is a name, an action and a predicate on the image, and they run in order. The
    // comet is chosen before the parameter edits so its groups are shown. Speed 2 is stored as 7 -
    // 2 = 5 in bits 4-6, and colour 0xFF40FF00 becomes steps 2, 4 and 0. The same power option is
    // selected twice, setting and then clearing bit 7.
    ExpectEachEditReachesTheMouse({
        {"slot 1 active", [&] { Select("result_uart_led_mode_Quoll_1"); },
         [](const Image& i) { return i[kLedEffectByte] == 0; }},
        {"slot 1 plays a static effect", [&] { Control<kit::CComboUI>("result_led_switch_Quoll_1")->SelectItem(0); },
         [](const Image& i) { return i[kLedModeData] == 0; }},
        {"plain colour", [&] { world_.pickedColour = 0xFF5A3C1Eu; Click("result_uart_RGB_Quoll"); },
         [&](const Image& i) { return effectAt(i, 0) == 0x5A && effectAt(i, 1) == 0x3C && effectAt(i, 2) == 0x1E; }},
        {"slot 1 plays a comet, which has every parameter",
         [&] { Control<kit::CComboUI>("result_led_switch_Quoll_1")->SelectItem(16); },
         [](const Image& i) { return i[kLedModeData] == 16; }},
        {"direction right to left", [&] { Select("result_uart_LED_direction_right2left_Quoll"); },
         [&](const Image& i) { return (effectAt(i, 0) & 0x07) == 1; }},
        {"speed 2", [&] { Slide("result_uart_mode_speed_Quoll", 2); },
         [&](const Image& i) { return ((effectAt(i, 0) >> 4) & 0x07) == 5; }},
        {"step colour", [&] { world_.pickedColour = 0xFF40FF00u; Click("result_uart_Step_RGB_Quoll"); },
         [&](const Image& i) { return (effectAt(i, 0) & 7) == 2 && (effectAt(i, 1) & 7) == 4 && (effectAt(i, 2) & 7) == 0; }},
        {"loop count direction 40 becomes 32",
         [&] {
             // 40 is corrected to 32, which is stored as 31 in bits 3-7.
             Type("result_uart_LED_loop_count_direction_Quoll", "40");
             EXPECT_EQ(Text("result_uart_LED_loop_count_direction_Quoll"), "32");
             // The loop count's write is expected only after this KILLFOCUS.
             Pm().SendNotify(Control("result_uart_LED_loop_count_direction_Quoll"), kit::DUI_MSGTYPE_KILLFOCUS);
         },
         [&](const Image& i) { return (effectAt(i, 2) >> 3) == 31; }},
        {"transition and background on", [&] { Select("result_uart_LED_transition_bg_color_enable_Quoll"); },
         [&](const Image& i) { return (effectAt(i, 1) & 0x08) != 0; }},
        {"sound on", [&] { Select("uart_LED_voice_enable_setting_Quoll"); },
         [](const Image& i) { return (i[kStripSoundByte] & 0x40) != 0; }},
        {"sound level 20", [&] { Slide("uart_LED_voice_level_setting_Quoll", 20); },
         [](const Image& i) { return (i[kStripSoundByte] & 0x3F) == 20; }},
        {"classic sound style", [&] { Select("result_uart_LED_voice_classic_Quoll"); },
         [&](const Image& i) { return (effectAt(i, 0) & 0x08) == 0; }},
        {"rhythm sound style", [&] { Select("result_uart_LED_voice_rhythm_Quoll"); },
         [&](const Image& i) { return (effectAt(i, 0) & 0x08) != 0; }},
        {"power off", [&] { Select("uart_LED_power_on_off_Quoll"); },
         [](const Image& i) { return (i[kLedPowerByte] & 0x80) != 0; }},
        {"power on", [&] { Select("uart_LED_power_on_off_Quoll"); },
         [](const Image& i) { return (i[kLedPowerByte] & 0x80) == 0; }},
        {"slot 3's effect stored while slot 1 stays shown",
         [&] {
             // Changing slot 3's selector must store its effect without switching the effect or
             // caption shown for slot 1.
             const int shown = editor.CurrentEffect();
             const std::string caption = Text("current_uart_led_mode_Quoll");
             slot3->SelectItem(slot3Choice);
             EXPECT_EQ(editor.CurrentEffect(), shown);
             EXPECT_EQ(Text("current_uart_led_mode_Quoll"), caption);
         },
         [&](const Image& i) { return i[kLedModeData + 2] == slot3Choice; }},
    });
    EXPECT_TRUE(world_.messages.empty()) << world_.messages.front();

    // Leaving a loop count that did not change writes nothing.
    recorder_.events.clear();
    // KILLFOCUS with the value unchanged must send no WRITE_QuollDATA.
    Pm().SendNotify(Control("result_uart_LED_loop_count_direction_Quoll"), kit::DUI_MSGTYPE_KILLFOCUS);
    shell::test::Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder_.Count("WRITE_QuollDATA"), 0);

    // A transition colour equal to the background keeps the old one.
    const int before = effectAt(mouse.image(), 1);
    const int background = (before >> 4) & 7;
    // Indexed by the stored three-bit colour value to build the option names.
    const char* colours[] = {"red", "green", "blue", "yellow", "cyan", "purple", "white", "orange"};
    // The background group is shown because transition and background were switched on above. The
    // two colours must differ so that the clash is a real one.
    ASSERT_TRUE(Control("uart_LED_bg_color_Quoll")->IsVisible());
    ASSERT_NE(background, before & 7);
    recorder_.events.clear();
    // Choosing the background's colour for the transition is refused: the old option is selected
    // again and nothing is written.
    Select(std::string("result_uart_LED_transition_") + colours[background] + "_Quoll");
    EXPECT_TRUE(Control<kit::COptionUI>(std::string("result_uart_LED_transition_") + colours[before & 7] + "_Quoll")
                    ->IsSelected());
    shell::test::Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder_.Count("WRITE_QuollDATA"), 0);
    EXPECT_EQ(effectAt(mouse.image(), 1), before);
}

// Makes slot 1 active, then each case chooses an effect and checks which groups it shows.
TEST_F(StripFirePageTest, EachEffectShowsItsOwnGroups) {
    VirtualQuoll mouse("strip");
    Open(mouse);
    Click("led_Settings_Quoll");
    Select("result_uart_led_mode_Quoll_1");
    ASSERT_TRUE(WaitSettled());
    auto* selector = Control<kit::CComboUI>("result_led_switch_Quoll_1");
    // Slots 1 and 8 both offer 32 effects.
    ASSERT_EQ(selector->GetCount(), 32);
    EXPECT_EQ(Control<kit::CComboUI>("result_led_switch_Quoll_8")->GetCount(), 32);
    struct Case {
        int effect;
        bool direction, speed, plain, step;
    };
    // Static, breathing, flow, rainbow (families of four).
    const Case cases[] = {{0, false, false, true, false}, {4, false, true, false, true},
                          {8, true, true, false, true}, {12, true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        selector->SelectItem(c.effect);
        EXPECT_EQ(Control("uart_LED_direction_Quoll")->IsVisible(), c.direction);
        EXPECT_EQ(Control("uart_LED_speed_Quoll")->IsVisible(), c.speed);
        EXPECT_EQ(Control("uart_LED_RGB_Quoll")->IsVisible(), c.plain);
        EXPECT_EQ(Control("uart_LED_Step_RGB_Quoll")->IsVisible(), c.step);
        // The caption is the localised text for '*' followed by 768 + effect, so effect 8 looks up
        // *776.
        EXPECT_EQ(Text("current_uart_led_mode_Quoll"), shell::Localisation::LookUp("*" + std::to_string(768 + c.effect)));
        // Waiting here lets each choice start from a settled page.
        ASSERT_TRUE(WaitSettled());
    }
    // Flow names its directions: the four straight ones shown, the rest hidden.
    selector->SelectItem(8);
    // Flow shows left to right but hides loop.
    EXPECT_TRUE(Control("result_uart_LED_direction_left2right_Quoll")->IsVisible());
    EXPECT_FALSE(Control("result_uart_LED_direction_loop_Quoll")->IsVisible());
}

}  // namespace
}  // namespace quoll_page::test
