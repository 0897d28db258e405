/*
 * Tests KeyData against a simulated device set up by DeviceFixture, covering key tables, fire
 * keys, fire macros and the macro area. Each test opens a device in the Strip or Classic layout
 * and calls KeyData built on the fixture's context. It then checks the commands sent, the
 * simulated firmware's memory and what KeyData reads back. Strip has two 49-byte key tables
 * starting at 192 and Classic has three; each table holds twelve 4-byte key entries and one
 * checksum byte.
 */
#include <gtest/gtest.h>

#include "context/image_settings.h"
#include "context/key_data.h"
#include "image/block_checksum.h"
#include "support/device_fixture.h"

namespace quoll::test {
namespace {

class KeyDataTest : public DeviceFixture {
protected:
    // The device is opened and read before any KeyData call, so the context's cached image is
    // filled first.
    void Open(sim::Layout layout) {
        SetUpDevice(layout);
        OpenAndRead();
    }
    // A new KeyData is made on each call over the same context, so anything that must persist
    // between calls lives in the context.
    KeyData keys() { return KeyData(*context); }
};

TEST_F(KeyDataTest, KeyTableWriteInTheStripLayout) {
    Open(sim::Layout::Strip);
    ASSERT_EQ(keys().set_key(1, 3, 0x01, 0x02, 0x00, 0x00), kOk);
    // The tables read fresh, written as one block, read back; then the
    // state read and the key-mode switch, read back too.
    auto cmds = commands();
    // The count of 7 is the fresh table read, the block write, the read-back, the state read, two
    // one-byte writes and a final read-back.
    ASSERT_EQ(cmds.size(), 7u);
    // 98 bytes is the two Strip tables of 49 bytes each, read from 192.
    EXPECT_EQ(cmds[0], command_report(0x09, 192, 98));
    EXPECT_EQ(cmds[1], command_report(0x07, 192, 98));
    EXPECT_EQ(cmds[2][1], 0x09);
    // The read-back uses the same command code as the fresh read but is split into reports the way
    // the write was, so its first report differs.
    EXPECT_NE(cmds[2], cmds[0]) << "read back cut as the write was";
    // The state block is 28 bytes at 164.
    EXPECT_EQ(cmds[3], command_report(0x06, 164, 28));
    auto memory = firmware->memory();
    // Key 3 of table 1 sits at 192 + (3 - 1) * 4 = 200, so its first two bytes are at 200 and 201.
    EXPECT_EQ(memory[192 + 8], 0x01);
    EXPECT_EQ(memory[192 + 9], 0x02);
    // The second table starts at 192 + 49 = 241, and each table's checksum must cover its own 49
    // bytes.
    EXPECT_TRUE(block_checksum_ok(std::span(memory).subspan(192, 49)));
    EXPECT_TRUE(block_checksum_ok(std::span(memory).subspan(241, 49)));

    // A one-byte write sets address 164 to 0x0F.
    EXPECT_EQ(cmds[4], (Bytes{0x40, 0x05, 0x00, 164, 0x0F, 0, 0, 1}));
    // The next one-byte write puts the cached value of byte 164 back.
    EXPECT_EQ(cmds[5], (Bytes{0x40, 0x05, 0x00, 164, memory[164], 0, 0, 1}));
    EXPECT_EQ(cmds[6][1], 0x09);
}

// If the state read fails partway, the key-mode byte at 164 must still be written back from the
// cache, and the cache itself must stay as it was.
TEST_F(KeyDataTest, FailedStateReadRestoresTheCachedKeyModeByte) {
    Open(sim::Layout::Classic);
    ImageSettings(*context).set_key_mode(2);
    const uint8_t mode_byte = context->image().state[0];
    ASSERT_EQ(mode_byte, 0xF2);
    // The table write is 1 command + 21 data reports, then the state-read
    // command; its first data report is the 24th report.
    firmware->set_faults({.refuse_every_nth_report = 24});
    // set_key still returns kOk although the state read was refused.
    ASSERT_EQ(keys().set_key(1, 1, 0x01, 0x01, 0x00, 0x00), kOk);
    // The last one-byte write is the cached 0xF2 at 164.
    EXPECT_EQ(short_writes().back(), (std::pair<int, Bytes>{164, {mode_byte}}));
    EXPECT_EQ(context->image().state[0], mode_byte);
}

TEST_F(KeyDataTest, ClassicLayoutWritesThreeTables) {
    Open(sim::Layout::Classic);
    // 147 bytes is three tables of 49, read from 192.
    ASSERT_EQ(keys().set_key(3, 12, 0x10, 0x01, 0xF0, 0x00), kOk);
    EXPECT_EQ(commands()[1], command_report(0x07, 192, 147));
    uint8_t b[4];
    keys().get_key(3, 12, &b[0], &b[1], &b[2], &b[3]);
    EXPECT_EQ(b[1], 0x01);
    // Table 3 starts at 192 + 2 * 49 = 290, and key 12 is at offset (12 - 1) * 4 = 44 within it.
    EXPECT_EQ(firmware->memory()[290 + 44], 0x10);
}

// Classic accepts tables 1 to 3 and keys 1 to 12, and every out pointer must be non-null.
TEST_F(KeyDataTest, KeyAndTableOutOfRange) {
    Open(sim::Layout::Classic);
    uint8_t b[4] = {9, 9, 9, 9};
    EXPECT_EQ(keys().get_key(4, 1, &b[0], &b[1], &b[2], &b[3]), kEFail);
    EXPECT_EQ(keys().get_key(1, 0, &b[0], &b[1], &b[2], &b[3]), kEFail);
    EXPECT_EQ(keys().get_key(1, 1, nullptr, &b[1], &b[2], &b[3]), kEFail);
    // b[0] still holds 9, which shows that none of the refused reads wrote to it.
    EXPECT_EQ(b[0], 9);
    EXPECT_EQ(keys().set_key(1, 13, 1, 2, 3, 4), kEFail);
    // A table the controller does not have is refused, not stored in the
    // library's copy alone.
    EXPECT_EQ(keys().set_key(0, 1, 1, 2, 3, 4), kEFail);
    EXPECT_EQ(keys().set_key(4, 1, 1, 2, 3, 4), kEFail);
    EXPECT_TRUE(sent().empty());
}

// A Strip device has only tables 1 and 2, so table 3 is refused before anything is sent or stored.
TEST_F(KeyDataTest, StripLayoutHasNoThirdTable) {
    Open(sim::Layout::Strip);
    const auto before = firmware->memory();
    EXPECT_EQ(keys().set_key(3, 1, 1, 2, 3, 4), kEFail);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(firmware->memory(), before);
}

// Each parameter pairs a layout with the address of its 12-byte fire-key block.
class FireKeyTest : public KeyDataTest,
                    public ::testing::WithParamInterface<std::pair<sim::Layout, int>> {};

TEST_P(FireKeyTest, EntryIsCountAndBigEndianTime) {
    const auto [layout, address] = GetParam();
    Open(layout);
    ASSERT_EQ(keys().set_fire_key(1, 5, 300), kOk);
    EXPECT_EQ(block_writes(), std::vector<Bytes>{command_report(0x07, address, 12)});
    auto memory = firmware->memory();
    // For fire key 1, the count is at offset 5 and the time at offsets 6 and 7, high byte first,
    // so 300 = 0x012C is stored as 0x01, 0x2C.
    EXPECT_EQ(memory[address + 5], 0x05);
    EXPECT_EQ(memory[address + 6], 0x01);
    EXPECT_EQ(memory[address + 7], 0x2C);
    int count, time;
    keys().get_fire_key(1, &count, &time);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(time, 300);
    // Fire key 3 is refused in both layouts.
    EXPECT_EQ(keys().set_fire_key(3, 1, 1), kEFail);
}

// The fire-key block is at 458 in Strip and at 484 in Classic.
INSTANTIATE_TEST_SUITE_P(Layouts, FireKeyTest,
                         ::testing::Values(std::pair{sim::Layout::Strip, 458},
                                           std::pair{sim::Layout::Classic, 484}));

// A fire macro entry is spread across three places. Its two single bytes go to 171 + index and 181
// + index in the state block, its three codes go to 57 + index * 3 in the first block, and its
// 24-byte record goes to 1808 + index * 24.
TEST_F(KeyDataTest, FireMacroSpreadsOverThreeRegions) {
    Open(sim::Layout::Classic);
    std::array<uint8_t, 24> record{};
    record.fill(0x21);
    ASSERT_EQ(keys().set_fire_macro(9, record.data(), 7, 8, 0xAA, 0xBB, 0xCC), kOk);
    auto memory = firmware->memory();
    EXPECT_EQ(memory[171 + 9], 7);
    EXPECT_EQ(memory[181 + 9], 8);
    // For entry 9 the three codes start at 57 + 27 = 84.
    EXPECT_EQ(memory[57 + 27], 0xAA);
    EXPECT_EQ(memory[1808 + 9 * 24], 0x21);
    // Both blocks that were touched must have valid checksums: bytes 0..163 and bytes 164..191.
    EXPECT_TRUE(block_checksum_ok(std::span(memory).first(164)));
    EXPECT_TRUE(block_checksum_ok(std::span(memory).subspan(164, 28)));
    // The whole record area is written, 10 records * 24 bytes = 240, so Classic indices run from 0
    // to 9.
    EXPECT_EQ(block_writes().back(), command_report(0x07, 1808, 240));
    // Index 10 is refused.
    EXPECT_EQ(keys().set_fire_macro(10, record.data(), 0, 0, 0, 0, 0), kEFail);
}

// Strip has seven records of 24 bytes from 290, which makes 168 bytes; index 7 is refused and
// index 6 is the last one accepted.
TEST_F(KeyDataTest, FireMacroEntriesOfTheStripLayoutStopAtSeven) {
    Open(sim::Layout::Strip);
    std::array<uint8_t, 24> record{};
    int p1, p2, c0, c1, c2;
    EXPECT_EQ(keys().get_fire_macro(7, record.data(), &p1, &p2, &c0, &c1, &c2), kEFail);
    EXPECT_EQ(keys().set_fire_macro(6, record.data(), 1, 2, 3, 4, 5), kOk);
    EXPECT_EQ(block_writes().back(), command_report(0x07, 290, 168));
}

// The Classic macro area is 512 bytes from 496. Two macros of 16 + 224 bytes use 480 of them,
// leaving 32.
TEST_F(KeyDataTest, AppendUpToCapacityThenRefuse) {
    Open(sim::Layout::Classic);
    std::array<uint8_t, 16> name{};
    name.fill('M');
    // 480 bytes of macros: 16 + 224 twice.
    Bytes events(224, 0x21);
    events.back() = 0x00;
    ASSERT_EQ(keys().set_macro(-1, name.data(), events.data(), 224), kOk);
    ASSERT_EQ(keys().set_macro(-1, name.data(), events.data(), 224), kOk);
    Bytes small(17, 0x21);
    // A 16-byte header plus 17 event bytes needs 33 bytes but only 32 remain, so the call is
    // refused and the list still has two macros.
    EXPECT_EQ(keys().set_macro(-1, name.data(), small.data(), 17), kEFail);
    EXPECT_EQ(context->macros().size(), 2u);
    ASSERT_EQ(keys().set_macro(-1, name.data(), small.data(), 16), kOk);
    // A third macro that exactly fills the area has its event data at 496 + 480 + 16 = 992.
    EXPECT_EQ(context->macros().back().address, 496 + 480 + 16);
}

TEST_F(KeyDataTest, DeleteMovesLaterMacrosForward) {
    Open(sim::Layout::Classic);
    std::array<uint8_t, 16> a{}, b{};
    a.fill('A');
    b.fill('B');
    Bytes ev_a{0x01, 0x04, 0x81, 0x04, 0x00};
    Bytes ev_b{0x21, 0xA1, 0x00};
    keys().set_macro(-1, a.data(), ev_a.data(), static_cast<int>(ev_a.size()));
    keys().set_macro(-1, b.data(), ev_b.data(), static_cast<int>(ev_b.size()));
    // Index 0 with null pointers deletes the first macro. The later macro B moves to the start of
    // the area, with its data at 512.
    ASSERT_EQ(keys().set_macro(0, nullptr, nullptr, 0), kOk);

    ASSERT_EQ(context->macros().size(), 1u);
    uint8_t header[16], data[512];
    int address = 0, length = 0;
    ASSERT_EQ(keys().get_macro(0, header, data, &address, &length), kOk);
    EXPECT_EQ(address, 496 + 16);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(Bytes(data, data + length), ev_b);
    auto memory = firmware->memory();
    EXPECT_EQ(memory[496], 'B');
    // Byte 515 is just past B's three event bytes and must be zero, not a stale byte from the old
    // contents.
    EXPECT_EQ(memory[496 + 16 + 3], 0x00);
    // Only index 0 remains after the delete, so index 1 is refused for both set and get.
    EXPECT_EQ(keys().set_macro(1, nullptr, nullptr, 0), kEFail);
    EXPECT_EQ(keys().get_macro(1, header, data, &address, &length), kEFail);
}

// The Strip macro area starts at 470. After a full device read, the appended macro must parse back
// with its events and data address intact.
TEST_F(KeyDataTest, AppendedMacroReadsBackAfterAReadOfTheDevice) {
    Open(sim::Layout::Strip);
    std::array<uint8_t, 16> name{};
    name.fill('S');
    Bytes events{0x04, 0x01, 0x02, 0xFD, 0x10, 0x00};
    ASSERT_EQ(keys().set_macro(-1, name.data(), events.data(), 6), kOk);
    int layout;
    ASSERT_EQ(context->read(&layout), kOk);
    ASSERT_EQ(context->macros().size(), 1u);
    EXPECT_EQ(context->macros()[0].data, events);
    EXPECT_EQ(context->macros()[0].address, 470 + 16);
}

}  // namespace
}  // namespace quoll::test
