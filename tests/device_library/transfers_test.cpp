/*
 * Tests Transfers against simulated firmware through DeviceFixture: each test plugs the device in
 * one layout, opens and reads it, then saves, writes, patches or moves the base macro and checks
 * the firmware's memory and the reports that went out. The cases cover reading refused chunks
 * again, failure without touching the caller's buffer, the pre-write checks that differ by layout
 * and are bypassed by skip_check, the patch's placement, and the macro reaching into the strip
 * layout's LED data.
 */
#include <gtest/gtest.h>

#include "context/transfers.h"
#include "image/block_checksum.h"
#include "support/device_fixture.h"

namespace quoll::test {
namespace {

class TransfersTest : public DeviceFixture {
protected:
    // Every test needs the device opened and read before Transfers can work on it.
    void Open(sim::Layout layout) {
        SetUpDevice(layout);
        OpenAndRead();
    }
    Transfers transfers() { return Transfers(*context); }
};

TEST_F(TransfersTest, SaveCopiesTheWholeImage) {
    Open(sim::Layout::Classic);
    MemoryImage out{};
    ASSERT_EQ(transfers().save_configuration(out.data()), kOk);
    EXPECT_EQ(out, firmware->memory());
}

TEST_F(TransfersTest, SaveReadsRefusedChunksAgainOrFailsAndLeavesTheBufferAlone) {
    Open(sim::Layout::Classic);
    // With every 50th report refused the save still succeeds with identical bytes, so refused
    // chunks are read again.
    firmware->set_faults({.refuse_every_nth_report = 50});
    MemoryImage out{};
    out.fill(0xEE);
    EXPECT_EQ(transfers().save_configuration(out.data()), kOk);
    EXPECT_EQ(out, firmware->memory());
    out.fill(0xEE);
    // With every report refused the save fails, and out[0] still holding 0xEE shows nothing was
    // copied into the buffer.
    firmware->set_faults({.refuse_every_nth_report = 1});
    EXPECT_EQ(transfers().save_configuration(out.data()), kEFail);
    EXPECT_EQ(out[0], 0xEE);
}

TEST_F(TransfersTest, ClassicControllerRefusesABrokenKeyTableThree) {
    // Classic controller: refused, nothing sent.
    Open(sim::Layout::Classic);
    MemoryImage image = sim::default_image(sim::Layout::Classic, 2);
    // The same one-bit change at byte 300 is refused on Classic and accepted on Strip in the next
    // test.
    image[300] ^= 0x01;
    EXPECT_EQ(transfers().write_configuration(image.data(), false), kEFail);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TransfersTest, StripControllerIgnoresKeyTableThree) {
    Open(sim::Layout::Strip);
    MemoryImage image = sim::default_image(sim::Layout::Strip, 2);
    image[300] ^= 0x01;
    EXPECT_EQ(transfers().write_configuration(image.data(), false), kOk);
    // The write went ahead: its first command report is the one command_report(0x07, 0, 2048)
    // builds.
    EXPECT_EQ(commands().front(), command_report(0x07, 0, 2048));
    EXPECT_TRUE(reset_sent());
}

TEST_F(TransfersTest, SkipCheckWritesEvenAnAllZeroImage) {
    Open(sim::Layout::Classic);
    MemoryImage zeros{};
    // skip_check set: even an image of zeros is written as it stands, while the same image without
    // it is refused in the next test.
    EXPECT_EQ(transfers().write_configuration(zeros.data(), true), kOk);
    EXPECT_EQ(firmware->memory(), zeros);
}

TEST_F(TransfersTest, BrokenSettingsBlockIsRefusedWithoutSkipCheck) {
    Open(sim::Layout::Classic);
    MemoryImage zeros{};
    EXPECT_EQ(transfers().write_configuration(zeros.data(), false), kEFail);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TransfersTest, PatchHeaderAndCode) {
    Open(sim::Layout::Strip);
    // Sixteen header bytes followed by five code bytes; header bytes 2 and 3 hold 0x00 and 0x05.
    Bytes patch(16 + 5, 0);
    patch[2] = 0x00;
    patch[3] = 0x05;
    // Header bytes 8 to 15 get 0xC8 to 0xCF.
    for (int i = 8; i < 16; ++i) patch[i] = static_cast<uint8_t>(0xC0 + i);
    patch[16] = 0x10, patch[17] = 0x20, patch[18] = 0x30, patch[19] = 0x40, patch[20] = 0x50;
    ASSERT_EQ(transfers().import_patch(patch.data()), kOk);
    auto memory = firmware->memory();
    // The header lands at 1008 to 1015: bytes 2 and 3 keep 0x00 and 0x05, while the rest differ
    // from the patch's own header bytes.
    EXPECT_EQ(Bytes(memory.begin() + 1008, memory.begin() + 1016),
              (Bytes{0x04, 0x00, 0x00, 0x05, 0x00, 0x1A, 0x00, 0x3A}));
    EXPECT_EQ(memory[1023], 0xCF);  // byte 15 as it came
    // The code follows the 16 header bytes, at 1024.
    EXPECT_EQ(Bytes(memory.begin() + 1024, memory.begin() + 1029),
              (Bytes{0x10, 0x20, 0x30, 0x40, 0x50}));
    EXPECT_TRUE(reset_sent());
}

// With no bytes the result is 0x5A; a single byte 0x10 gives 0x10 ^ 0x5A.
TEST(PatchChecksum, ShortCodeCountsMissingBytesAsZero) {
    const uint8_t code[3] = {0x10, 0x20, 0x30};
    EXPECT_EQ(patch_checksum(code, 3), 0x3A);
    EXPECT_EQ(patch_checksum(code, 1), 0x10 ^ 0x5A);
    EXPECT_EQ(patch_checksum(code, 0), 0x5A);
}

TEST_F(TransfersTest, BaseMacroImportOnAStripControllerOverwritesItsTail) {
    Open(sim::Layout::Strip);
    // 512 bytes starting at 496 end at 1007, so 1008 must keep its default value.
    Bytes macro(512, 0x77);
    ASSERT_EQ(transfers().import_base_macro(macro.data()), kOk);
    auto memory = firmware->memory();
    EXPECT_EQ(memory[496], 0x77);
    EXPECT_EQ(memory[1007], 0x77);  // LED mode data, in the strip layout
    EXPECT_EQ(memory[1008], sim::default_image(sim::Layout::Strip, 1)[1008]);
    Bytes out(512);
    // Export returns exactly the 512 bytes that were imported.
    transfers().export_base_macro(out.data());
    EXPECT_EQ(out, macro);
}

}  // namespace
}  // namespace quoll::test
