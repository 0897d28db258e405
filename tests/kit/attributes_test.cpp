/*
 * Checks how layout attribute texts become values. Colours parse to an optional ARGB and refuse
 * anything malformed, while numbers, rects, sizes and booleans always yield some value. Attribute
 * lists split into name and value pairs, and image descriptions are read either as a bare file
 * name or as keyed values with limits applied.
 */
#include <gtest/gtest.h>

#include "kit/core/image_description.h"
#include "kit/core/ui_attributes.h"

namespace kit {
namespace {

TEST(Attributes, ColoursAcceptTheLayoutFormsAndRejectTheRest) {
    // Eight hex digits after # or 0x are taken as ARGB, and six digits get alpha FF, so #102030 is
    // 0xFF102030. Surrounding spaces are trimmed. Non-hex digits, empty text and seven or nine
    // digits give nullopt.
    struct Case {
        const char* text;
        std::optional<ARGB> expected;
    } cases[] = {
        {"#FF102030", 0xFF102030u}, {"#80abcdef", 0x80ABCDEFu}, {"#102030", 0xFF102030u},
        {"0x11223344", 0x11223344u}, {"  #FF000000 ", 0xFF000000u}, {"#GG000000", std::nullopt},
        {"#FF0000", 0xFFFF0000u},   {"", std::nullopt},            {"#FF00000", std::nullopt},
        {"#FF0000001", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.expected) << c.text;
}

TEST(Attributes, NumbersRectsAndSizesNeverFail) {
    EXPECT_EQ(ParseRect("1,2,3,4"), (UiRect{1, 2, 3, 4}));
    // Parts of a rect that are missing or unreadable become 0, so 5,-6 fills only left and top.
    EXPECT_EQ(ParseRect("5,-6"), (UiRect{5, -6, 0, 0}));
    EXPECT_EQ(ParseRect("a,b"), (UiRect{0, 0, 0, 0}));
    EXPECT_EQ(ParseSize("1310,749"), (UiSize{1310, 749}));
    // Numbers past the 32-bit range clamp to INT32_MAX or INT32_MIN instead of wrapping.
    EXPECT_EQ(ParseInt("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseInt("-99999999999"), INT32_MIN);
    EXPECT_EQ(ParseInt("12abc"), 12);  // the leading number, as typed digits followed by junk read
    EXPECT_EQ(ParseInt("abc"), 0);
    EXPECT_TRUE(ParseBool("TRUE"));
    // TRUE reads as true, but yes does not.
    EXPECT_FALSE(ParseBool("yes"));
}

TEST(Attributes, AttributeListsTakeBothQuotesAndEscapedQuotes) {
    // &quot; serves as a quote just like ' and ". broken has no closing quote and is dropped,
    // which leaves three pairs.
    auto list = ParseAttributeList(R"(width="20" text='a b' name=&quot;x y&quot; broken="open)");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (std::pair<std::string, std::string>{"width", "20"}));
    EXPECT_EQ(list[1], (std::pair<std::string, std::string>{"text", "a b"}));
    EXPECT_EQ(list[2], (std::pair<std::string, std::string>{"name", "x y"}));
}

TEST(ImageDescription, ParsesPlainFilesAndEveryKey) {
    EXPECT_EQ(ImageDescription::Parse("bk.png").file, "bk.png");
    ImageDescription d = ImageDescription::Parse(
        "file='menu_bk.png' corner='40,8,8,8' source='0,0,60,30' dest='2,3,20,21' fade='300' hole='true' "
        "mask='#FFFF00FF'");
    EXPECT_EQ(d.file, "menu_bk.png");
    EXPECT_EQ(d.corner, (UiRect{40, 8, 8, 8}));
    EXPECT_EQ(d.source, (UiRect{0, 0, 60, 30}));
    EXPECT_EQ(d.dest, (UiRect{2, 3, 20, 21}));
    EXPECT_EQ(d.fade, 255);  // clamped
    EXPECT_TRUE(d.hole);
    EXPECT_EQ(d.mask, 0xFFFF00FFu);
    // A negative corner is raised to 0, and the file key may come after the others.
    EXPECT_EQ(ImageDescription::Parse("corner='-4,1,1,1' file='x.png'").corner.left, 0);
}

}  // namespace
}  // namespace kit
