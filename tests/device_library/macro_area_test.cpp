/*
 * Tests parse_macro_area, macro_area_used and pack_macro_area on byte areas built by hand. Each
 * macro is a 16-byte header followed by event bytes ending in a 0x00 terminator. The terminator is
 * kept in the parsed data, and the address of each macro is that of its event data, counted from
 * the base that is passed in.
 */
#include <gtest/gtest.h>

#include "image/macro_area.h"

namespace quoll {
namespace {

using Bytes = std::vector<uint8_t>;

// The pieces are concatenated, then zero-filled, or cut, to the given size.
Bytes area_with(std::initializer_list<Bytes> pieces, size_t size = 512) {
    Bytes area;
    for (const Bytes& p : pieces) area.insert(area.end(), p.begin(), p.end());
    area.resize(size, 0);
    return area;
}

Bytes header(uint8_t fill) { return Bytes(16, fill); }

TEST(MacroArea, EmptyAreas) {
    // An area of all zeros yields no macros, and neither do areas beginning 0xFF, 0x01 or 0x01,
    // 0xFF.
    EXPECT_TRUE(parse_macro_area(area_with({}), 496).empty());
    EXPECT_TRUE(parse_macro_area(area_with({{0xFF, 0x01}}), 496).empty());
    EXPECT_TRUE(parse_macro_area(area_with({{0x01, 0xFF}}), 496).empty());
}

TEST(MacroArea, ParsesMacrosBackToBackWithTheirAddresses) {
    Bytes events1{0x01, 0x04, 0x81, 0x04, 0x00};
    Bytes events2{0x04, 0x00, 0x10, 0xFE, 0x01, 0x02, 0x21, 0x00};
    auto macros = parse_macro_area(area_with({header(0x41), events1, header(0x42), events2}), 496);
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].data, events1);
    EXPECT_EQ(macros[0].address, 496 + 16);
    EXPECT_EQ(macros[0].header[0], 0x41);
    // An operand byte of 0x00 is not a terminator.
    EXPECT_EQ(macros[1].data, events2);
    // The second macro's data comes after the first header, the first macro's 5 event bytes and
    // the second header: 496 + 16 + 5 + 16.
    EXPECT_EQ(macros[1].address, 496 + 16 + 5 + 16);
}

TEST(MacroArea, UnknownCodesAreKeptByteForByte) {
    Bytes events{0x01, 0x04, 0x77, 0x66, 0x81, 0x04, 0x00};
    auto macros = parse_macro_area(area_with({header(0x41), events, header(0x42), {0x21, 0x00}}), 496);
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].data, events);
}

TEST(MacroArea, EventsRunningToTheEndStopAtTheAreaEnd) {
    Bytes area = area_with({header(0x41)}, 40);
    std::fill(area.begin() + 16, area.end(), 0x21);
    area.back() = 0x04;  // a three-byte event cut off by the end
    auto macros = parse_macro_area(area, 470);
    ASSERT_EQ(macros.size(), 1u);
    // All 24 bytes from 16 to 39 are kept, including the final 0x04 whose operands were cut off.
    EXPECT_EQ(macros[0].data.size(), 24u);
    // The used size counts the whole 40 bytes, and packing the parsed macros gives back an
    // identical area.
    EXPECT_EQ(macro_area_used(macros), area.size());

    Bytes packed(40);
    pack_macro_area(macros, packed, 470);
    EXPECT_EQ(packed, area);
}

TEST(MacroArea, TruncatedHeaderAtTheEndIsIgnored) {
    Bytes area = area_with({header(0x41), {0x21, 0x00}}, 30);
    area[18] = 0x41;  // a header that cannot fit
    area[19] = 0x41;
    // A second header starting at byte 18 would need bytes up to 34, which is past the 30-byte
    // area, so only one macro is found.
    EXPECT_EQ(parse_macro_area(area, 470).size(), 1u);
}

}  // namespace
}  // namespace quoll
