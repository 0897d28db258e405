// The fire-key dialog's reading of a 24-byte record, its position table, the
// write-back that touches only those bytes, and the range rules of its edits.

#include <gtest/gtest.h>

#include <initializer_list>

#include "mouse/fire_macro_record.h"
#include "quoll_page/fire_key_edit_quoll.h"

namespace mouse {
namespace {

using Record = std::array<std::uint8_t, kFireMacroRecordBytes>;

// A record starting with `head`, the rest filled with a byte no event uses.
Record RecordOf(std::initializer_list<std::uint8_t> head, std::uint8_t fill = 0x11) {
    // The record is filled before `head` is copied in, so every byte past `head` holds `fill`
    // (0x11). This keeps the tail from being read as events.
    Record record;
    record.fill(fill);
    std::size_t at = 0;
    for (std::uint8_t b : head) record[at++] = b;
    return record;
}

// Places `tail` so its last byte lands at index 23. For example, Ending({0x04, 0x05}) puts 0x04 at
// 22 and 0x05 at 23, leaving a move one operand short.
Record Ending(std::initializer_list<std::uint8_t> tail) {
    Record record;
    record.fill(0x11);
    std::size_t at = record.size() - tail.size();
    for (std::uint8_t b : tail) record[at++] = b;
    return record;
}

// Expected values come first, then positions; -1 means no such event was taken. In "well formed",
// 0xFD at 0 gives gun count 5 at 1. 0x04 at 2 gives X 3 at 3 and Y 0xFE, read signed as -2, at 4.
// 0xFE at 5 gives shoot time 0x0064 = 100, noted at its high byte 6.
TEST(FireRecord, ParsesFieldsAndTheirPositions) {
    struct Case {
        const char* what;
        Record record;
        FireRecordFields expected;
    };
    // In the "later events" case, the final 0xFD at 17 wins with gun count 2 at 18. The second
    // move at 9 gives X 3 and Y 4 at 10 and 11, and the shoot time after it reads 9 at 13.
    const Case cases[] = {
        {"well formed", RecordOf({0xFD, 5, 0x04, 0x03, 0xFE, 0xFE, 0x00, 0x64}),
         {5, 3, -2, 100, 1, 3, 4, 6}},
        {"no events at all", RecordOf({}), {0, 0, 0, 0, -1, -1, -1, -1}},
        {"shoot time without a move before it", RecordOf({0xFE, 0x01, 0x02, 0xFD, 9}),
         {9, 0, 0, 0, 4, -1, -1, -1}},
        {"the move's operands are skipped, not read as events",
         RecordOf({0x04, 0xFD, 0xFE, 0xFE, 0x00, 0x0A}), {0, -3, -2, 10, -1, 1, 2, 4}},
        {"later events replace earlier ones; the second time needs a second move",
         RecordOf({0x04, 1, 2, 0xFE, 0, 7, 0xFE, 0, 8, 0x04, 3, 4, 0xFE, 0, 9, 0xFD, 1, 0xFD, 2}),
         {2, 3, 4, 9, 18, 10, 11, 13}},
        {"gun count event in the last byte has no operand", Ending({0xFD}), {0, 0, 0, 0, -1, -1, -1, -1}},
        {"move running past the end is not taken", Ending({0x04, 0x05}), {0, 0, 0, 0, -1, -1, -1, -1}},
        {"shoot time running past the end is not taken",
         [] { Record r = RecordOf({0x04, 1, 1}); r[22] = 0xFE; r[23] = 0x01; return r; }(),
         {0, 1, 1, 0, -1, 1, 2, -1}},
        {"events that end exactly at the last byte are taken",
         [] { Record r = RecordOf({0x04, 1, 1}); r[21] = 0xFE; r[22] = 0x12; r[23] = 0x34; return r; }(),
         {0, 1, 1, 0x1234, -1, 1, 2, 22}},
    };
    // SCOPED_TRACE tags any failing EXPECT with the case's description.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FireRecordFields f = ParseFireRecord(c.record);
        EXPECT_EQ(f.gunCount, c.expected.gunCount);
        EXPECT_EQ(f.x, c.expected.x);
        EXPECT_EQ(f.y, c.expected.y);
        EXPECT_EQ(f.shootTime, c.expected.shootTime);
        EXPECT_EQ(f.gunCountAt, c.expected.gunCountAt);
        EXPECT_EQ(f.xAt, c.expected.xAt);
        EXPECT_EQ(f.yAt, c.expected.yAt);
        EXPECT_EQ(f.shootTimeAt, c.expected.shootTimeAt);
    }
}

// Walking the original: 0xFD at 1 gives gun count at 2, and 0x04 at 4 gives X and Y at 5 and 6.
// The 0xFE at 7 gives a shoot time whose high byte is at 8.
TEST(FireRecord, WriteBackChangesOnlyTheNotedBytes) {
    const Record original = RecordOf({0x21, 0xFD, 5, 0x81, 0x04, 3, 0xFE, 0xFE, 0x00, 0x64, 0x22});
    FirePositionTable table;
    table.fill(-1);
    // The assertions below show segment 1's positions going to table indices 1, 4, 7 and 10.
    NotePositions(table, 1, ParseFireRecord(original));
    EXPECT_EQ(table[1], 2);   // gun count of segment 1
    EXPECT_EQ(table[4], 5);   // X
    EXPECT_EQ(table[7], 6);   // Y
    EXPECT_EQ(table[10], 8);  // shoot time, high byte
    EXPECT_EQ(table[0], -1);

    // Starts from the positions held in the table, then overwrites the values before writing.
    FireRecordFields fields = PositionsOf(table, 1);
    fields.gunCount = 300;  // only its low byte goes in
    fields.x = -5;
    fields.y = 127;
    fields.shootTime = 65534;
    Record written = original;
    // Expected bytes: 300 & 0xFF = 44 at 2, -5 as 0xFB at 5, 127 as 0x7F at 6. 65534 is written
    // high byte first as 0xFF, 0xFE at 8 and 9.
    WriteFireRecord(written, fields);
    Record expected = original;
    expected[2] = 300 & 0xFF;
    expected[5] = 0xFB;
    expected[6] = 0x7F;
    expected[8] = 0xFF;
    expected[9] = 0xFE;
    EXPECT_EQ(written, expected);

    // Fields without a position are never written.
    Record untouched = RecordOf({0x04, 1, 2});
    const Record before = untouched;
    // The default fields value is expected to hold no positions, so the values set below must not
    // reach the record.
    FireRecordFields none;
    none.gunCount = 9;
    none.shootTime = 500;
    WriteFireRecord(untouched, none);
    EXPECT_EQ(untouched, before);
}

// `corrected` is nullopt when the typed value is kept, otherwise the value the edit is reset to.
// Value and adjustment share a sum cap of 127: typing 100 beside 40 gives 127 - 40 = 87. Shoot
// time stays within 1..65534.
TEST(FireEdits, RangeRules) {
    struct Case {
        FireField field;
        int typed;
        int other;
        std::optional<int> corrected;
    };
    const Case cases[] = {
        {FireField::GunCount, 255, 0, std::nullopt},
        {FireField::GunCount, 256, 0, 255},
        {FireField::GunCount, -1, 0, 0},
        {FireField::Value, 100, 40, 87},  // value + adjustment may not pass 127
        {FireField::Value, 87, 40, std::nullopt},
        {FireField::Value, -129, 0, -128},
        {FireField::Value, 128, 0, 127},
        {FireField::Value, -128, 127, std::nullopt},
        {FireField::Adjustment, 40, 100, 27},
        {FireField::Adjustment, 200, 0, 127},
        {FireField::Adjustment, -128, -128, std::nullopt},
        {FireField::ShootTime, 0, 0, 1},
        {FireField::ShootTime, 70000, 0, 65534},
        {FireField::ShootTime, 65534, 0, std::nullopt},
        {FireField::ShootTime, 1, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FireEditCorrection(c.field, c.typed, c.other), c.corrected)
            << static_cast<int>(c.field) << " typed " << c.typed << " beside " << c.other;
    // Empty, partly numeric or sign-only text reads as 0; overlong digits are capped at 1,000,000.
    EXPECT_EQ(FireNumber("-17"), -17);
    EXPECT_EQ(FireNumber(""), 0);
    EXPECT_EQ(FireNumber("12a"), 0);
    EXPECT_EQ(FireNumber("-"), 0);
    EXPECT_EQ(FireNumber("99999999999999"), 1'000'000);
}

// Classic preset 5 spans records 5 and 6, and preset 6 spans 7 to 9. The strip layout maps each
// preset to one record, and an out-of-range preset yields no records.
TEST(FirePresets, RecordsPerLayout) {
    EXPECT_EQ(FireKeyEdit_Quoll::RecordsOf(0, kLayoutClassic), std::vector<int>{0});
    EXPECT_EQ(FireKeyEdit_Quoll::RecordsOf(4, kLayoutClassic), std::vector<int>{4});
    EXPECT_EQ(FireKeyEdit_Quoll::RecordsOf(5, kLayoutClassic), (std::vector<int>{5, 6}));
    EXPECT_EQ(FireKeyEdit_Quoll::RecordsOf(6, kLayoutClassic), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(FireKeyEdit_Quoll::RecordsOf(5, kLayoutStrip), std::vector<int>{5});
    EXPECT_EQ(FireKeyEdit_Quoll::RecordsOf(6, kLayoutStrip), std::vector<int>{6});
    EXPECT_TRUE(FireKeyEdit_Quoll::RecordsOf(7, kLayoutClassic).empty());
    EXPECT_TRUE(FireKeyEdit_Quoll::RecordsOf(-1, kLayoutStrip).empty());
}

}  // namespace
}  // namespace mouse
