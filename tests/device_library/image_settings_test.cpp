/*
 * Tests ImageSettings, which reads and changes fields of the device image through the shared
 * context, against DeviceFixture's simulated firmware. Each test opens the device in the Classic
 * or Strip layout, calls setters and getters, then checks the writes, commands and memory the
 * firmware logged. Together they fix where fields live and which arguments are refused or clamped
 * before anything is sent. They also fix the order of dependent writes: a CPI step change moves
 * the current level away and back, and an edit inside a checksummed block rewrites the sealed
 * block.
 */
#include <gtest/gtest.h>

#include "context/image_settings.h"
#include "image/block_checksum.h"
#include "support/device_fixture.h"

namespace quoll::test {
namespace {

class ImageSettingsTest : public DeviceFixture {
protected:
    // The image must be read before getters see device values; without it they return zeros.
    void Open(sim::Layout layout) {
        SetUpDevice(layout);
        OpenAndRead();
    }
    // A new ImageSettings is built on each call, so values set in one call and read in a later one
    // are held by the context and device.
    ImageSettings settings() { return ImageSettings(*context); }
};

// A checksum is the byte sum, kept to 8 bits, XOR 0x5A: 163 zeros give 0x5A, which the last byte
// must equal.
TEST(BlockChecksum, ZeroBlockSumsToTheXorConstant) {
    std::array<uint8_t, 164> block{};
    block[163] = 0x5A;
    EXPECT_TRUE(block_checksum_ok(block));
    block[163] = 0x00;
    EXPECT_FALSE(block_checksum_ok(block));
    const uint8_t bytes[] = {0xFF, 0x02};  // the sum 0x101 wraps to 0x01
    EXPECT_EQ(block_checksum(bytes), 0x01 ^ 0x5A);
}

TEST_F(ImageSettingsTest, CpiStepSharesItsByteWithTheOtherLevelOfThePairAndNudgesTheLevel) {
    Open(sim::Layout::Classic);
    // Levels are given from 1 and stored from 0 at address 166.
    ASSERT_EQ(settings().set_current_cpi_level(4), kOk);  // level 3, from 0
    ASSERT_EQ(settings().set_cpi_step(2, 4), kOk);
    firmware->clear_logs();

    ASSERT_EQ(settings().set_cpi_step(3, 9), kOk);
    // Steps 2 and 3 share byte 45, step 3 in the high nibble and step 2 in the low, so 9 and 4
    // make 0x94; then the current level, 3, moves to 2 and back.
    EXPECT_EQ(short_writes(), (std::vector<std::pair<int, Bytes>>{
                                  {45, {0x94}}, {166, {2}}, {166, {3}}}));
    int step = -1;
    settings().get_cpi_step(3, &step);
    EXPECT_EQ(step, 9);
}

TEST_F(ImageSettingsTest, CpiStepAtLevelZeroNudgesUpAndBack) {
    Open(sim::Layout::Classic);
    // From stored level 0 there is no level below, so the nudge goes to 1 and returns to 0.
    settings().set_current_cpi_level(1);
    firmware->clear_logs();
    settings().set_cpi_step(0, 5);
    auto writes = short_writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1], (std::pair<int, Bytes>{166, {1}}));
    EXPECT_EQ(writes[2], (std::pair<int, Bytes>{166, {0}}));
}

// The step goes out first, then the current level moves away and back. A
// refused write anywhere is reported, but the level always ends where it was.
struct RefusedNudgeCase {
    // 1 refuses every report, 2 every second one, 3 every third.
    int refuse_every;  // counted from the step's write
    HResult result;
};

class CpiStepNudge : public ImageSettingsTest,
                     public testing::WithParamInterface<RefusedNudgeCase> {};

TEST_P(CpiStepNudge, LeavesTheCurrentLevelWhereItWas) {
    Open(sim::Layout::Classic);
    const uint8_t level = device_byte(166);
    firmware->set_faults({.refuse_every_nth_report = GetParam().refuse_every});
    EXPECT_EQ(settings().set_cpi_step(2, 7), GetParam().result);
    firmware->set_faults({});
    EXPECT_EQ(device_byte(166), level);
}

// With every third report refused only the restore is refused, yet kOk comes back and the level is
// restored; a refused move away gives kEFail.
INSTANTIATE_TEST_SUITE_P(RefusedWrites, CpiStepNudge,
                         testing::Values(RefusedNudgeCase{3, kOk},      // the restore, once
                                         RefusedNudgeCase{2, kEFail},   // the move away
                                         RefusedNudgeCase{1, kEFail}));  // everything

TEST_F(ImageSettingsTest, OutOfRangeArgumentsAreRefusedOrClamped) {
    Open(sim::Layout::Classic);
    uint8_t r, g, b;
    // Level 8, strip LED 32 and LED -1 are out of range, and nothing is sent for any of them.
    EXPECT_EQ(settings().set_cpi_step(8, 1), kEFail);
    EXPECT_EQ(settings().set_cpi_colour(8, 1, 2, 3), kEFail);
    EXPECT_EQ(settings().get_cpi_colour(8, &r, &g, &b), kEFail);
    EXPECT_EQ(settings().set_strip_led(32, 1, 2, 3), kEFail);
    EXPECT_EQ(settings().get_strip_led(-1, &r, &g, &b), kEFail);
    EXPECT_TRUE(sent().empty());

    int step = 99;
    EXPECT_EQ(settings().get_cpi_step(8, &step), kEFail);
    EXPECT_EQ(step, 99);
    // A step too big for its nibble is refused, not cut or spilt into the
    // neighbour; so are a level 0 and a null output.
    EXPECT_EQ(settings().set_cpi_step(0, 0x1F), kEFail);
    EXPECT_EQ(settings().set_cpi_step(0, -1), kEFail);
    EXPECT_EQ(settings().set_current_cpi_level(0), kEFail);
    EXPECT_EQ(settings().set_current_cpi_level(9), kEFail);
    EXPECT_EQ(settings().get_cpi_count(nullptr), kEFail);
    EXPECT_EQ(settings().set_product_string(nullptr), kEFail);
    EXPECT_TRUE(sent().empty());
}

// The count is clamped to 1..8 and stored minus one at address 43: 12 becomes 8, written as 7, and
// 0 becomes 1, written as 0.
TEST_F(ImageSettingsTest, CpiCountAboveEightBecomesEightAndZeroBecomesOne) {
    Open(sim::Layout::Classic);
    int count = 0;
    settings().set_cpi_count(12);
    settings().get_cpi_count(&count);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(short_writes().back(), (std::pair<int, Bytes>{43, {7}}));
    settings().set_cpi_count(0);
    settings().get_cpi_count(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(short_writes().back(), (std::pair<int, Bytes>{43, {0}}));
}

TEST_F(ImageSettingsTest, CpiColourWritesTheTripleThenTheSealedSettingsBlock) {
    Open(sim::Layout::Classic);
    settings().set_cpi_count(3);
    firmware->clear_logs();
    ASSERT_EQ(settings().set_cpi_colour(2, 0x11, 0x22, 0x33), kOk);
    // The block read fresh, the triple, the block, then the block read back
    // in two pieces (cut otherwise than the write).
    auto cmds = commands();
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_EQ(cmds[0], command_report(0x09, 0, 164));
    EXPECT_EQ(cmds[1], (Bytes{0x40, 0x05, 0x00, 93, 0x11, 0x22, 0x33, 0x03}));
    EXPECT_EQ(cmds[2], command_report(0x07, 0, 164));
    auto memory = firmware->memory();
    EXPECT_TRUE(block_checksum_ok(std::span(memory).first(164)));
    // The block carries the count set a moment ago, not the one read.
    EXPECT_EQ(memory[43], 2);
}

TEST_F(ImageSettingsTest, SensorAngleCodesAndUnknownAngles) {
    Open(sim::Layout::Classic);
    struct Case {
        int degrees;
        uint8_t bits;
    };
    // 45 has no code and leaves the bits at 0x00, as 270 does, yet reads back as 45, not 270.
    for (Case c : {Case{270, 0x00}, Case{180, 0x40}, Case{90, 0x80}, Case{0, 0xC0}, Case{45, 0x00}}) {
        settings().set_sensor_angle(c.degrees);
        EXPECT_EQ(device_byte(6) & 0xC0, c.bits) << c.degrees;
        int angle = -1;
        settings().get_sensor_angle(&angle);
        EXPECT_EQ(angle, c.degrees);
    }
}

TEST_F(ImageSettingsTest, ReportRateSetsTheFlagBitAndRestarts) {
    Open(sim::Layout::Classic);
    // The code lands in bits 4-5 of byte 4, bit 3 of byte 8 is set for any code but 0, and each
    // change sends a reset.
    for (int code : {0, 1, 2, 3}) {
        firmware->clear_logs();
        settings().set_report_rate(code);
        EXPECT_EQ((device_byte(4) >> 4) & 3, code);
        EXPECT_EQ((device_byte(8) >> 3) & 1, code != 0 ? 1 : 0);
        EXPECT_TRUE(reset_sent());
    }
    auto waits = sleeper.waits();
    EXPECT_NE(std::find(waits.begin(), waits.end(), 500), waits.end());
}

TEST_F(ImageSettingsTest, ProductStringIsCutAtSixteenAndClearedWhenEmpty) {
    Open(sim::Layout::Classic);
    // Twenty characters are cut to 16 at addresses 111 to 126, written as five 3-byte pieces and a
    // last single byte.
    settings().set_product_string("ABCDEFGHIJKLMNOPQRST");
    auto writes = short_writes();
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[0], (std::pair<int, Bytes>{111, {'A', 'B', 'C'}}));
    EXPECT_EQ(writes[5], (std::pair<int, Bytes>{126, {'P'}}));
    char out[17];
    settings().get_product_string(out);
    EXPECT_STREQ(out, "ABCDEFGHIJKLMNOP");

    firmware->clear_logs();
    settings().set_product_string("");
    for (auto& [address, data] : short_writes())
        for (uint8_t byte : data) EXPECT_EQ(byte, 0) << address;
    settings().get_product_string(out);
    EXPECT_STREQ(out, "");
}

TEST_F(ImageSettingsTest, LedEffectIsOffsetInTheClassicLayout) {
    Open(sim::Layout::Classic);
    settings().set_led_effect(3);
    // Effect 3 is stored as 4 in the low bits, with bit 7 set as well: 0x84.
    EXPECT_EQ(short_writes().back(), (std::pair<int, Bytes>{165, {0x84}}));
    int effect = -1;
    settings().get_led_effect(&effect);
    EXPECT_EQ(effect, 3);
}

TEST_F(ImageSettingsTest, LedPowerOffSetsBitSevenAndSwitchesRegisters) {
    Open(sim::Layout::Classic);
    settings().set_led_effect(2);
    firmware->clear_logs();
    ASSERT_EQ(settings().set_led_power(0), kOk);
    int off = -1;
    settings().get_led_power(&off);
    // Power 0 reads back as 1, and bit 7 of byte 167 is set.
    EXPECT_EQ(off, 1);
    EXPECT_EQ(firmware->register_writes(),
              (std::vector<sim::RegisterWrite>{{0x06, 0x92, 0x80}, {0x05, 0xDD, 0x84}}));
    // The state block written keeps the effect chosen before.
    EXPECT_EQ(device_byte(165), 0x83);
    EXPECT_TRUE(device_byte(167) & 0x80);
}

TEST_F(ImageSettingsTest, KeyModeWritesParametersThenTheModeByte) {
    Open(sim::Layout::Classic);
    settings().set_key_mode(1);
    auto writes = short_writes();
    ASSERT_EQ(writes.size(), 5u);
    // Four parameter writes, the first at 167 and the fourth at 170, come before the mode byte at
    // 164, which holds the mode in its low nibble.
    EXPECT_EQ(writes[0], (std::pair<int, Bytes>{167, {0x04}}));
    EXPECT_EQ(writes[3], (std::pair<int, Bytes>{170, {0x18}}));
    EXPECT_EQ(writes[4].first, 164);
    EXPECT_EQ(writes[4].second[0] & 0x0F, 1);

    firmware->clear_logs();
    EXPECT_EQ(settings().set_key_mode(7), kEFail);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ImageSettingsTest, StripControlSettersSealBytesEightToFourteen) {
    Open(sim::Layout::Strip);
    ASSERT_EQ(settings().set_strip_rate(2, 1), kOk);
    auto memory = firmware->memory();
    // Speed 2 and direction 1 leave 5 at address 1016, and the 8 bytes from 1016 carry a valid
    // checksum.
    EXPECT_EQ(memory[1016], 5);
    EXPECT_TRUE(memory[1017] & 0x80);
    EXPECT_TRUE(block_checksum_ok(std::span(memory).subspan(1016, 8)));
    int speed, direction;
    settings().get_strip_rate(&speed, &direction);
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(direction, 1);

    settings().set_voice_control(0x05, 1, 1);
    uint8_t v, b6, b7;
    settings().get_voice_control(&v, &b6, &b7);
    EXPECT_EQ(v, 0x05);
    // The two flags, passed as 1, read back as bit 6 and bit 7 masks.
    EXPECT_EQ(b6, 0x40);
    EXPECT_EQ(b7, 0x80);
    EXPECT_EQ(firmware->register_writes().back(), (sim::RegisterWrite{0x07, 0x9F, 0x00}));
}

TEST_F(ImageSettingsTest, GettersBeforeAnyReadReturnZeros) {
    SetUpDevice(sim::Layout::Classic);
    char product[17];
    product[0] = 'x';
    EXPECT_EQ(settings().get_product_string(product), kOk);
    EXPECT_STREQ(product, "");
    int value = -1;
    EXPECT_EQ(settings().get_report_rate(&value), kOk);
    EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace quoll::test
