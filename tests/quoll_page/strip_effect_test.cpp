// The light-strip editor's field packing, its two colour views and the
// parameter-group rules in the effects' user data.

#include <gtest/gtest.h>

#include "quoll_page/strip_effect_bits.h"
#include "quoll_page/strip_group_rules.h"

namespace quoll_page {
using namespace ::mouse;
namespace {

// E0 0xBD gives direction 5 from bits 0-2 and rhythm sound from bit 3. Its bits 4-6 hold 7 minus
// the speed, so the stored 3 reads as speed 4. E1 holds the transition colour in bits 0-2, the on
// flag in bit 3 and the background in bits 4-6. E2 keeps each loop count minus one: direction in
// bits 3-7 (9 reads as 10) and colour in bits 0-2 (6 reads as 7).
TEST(StripEffectBits, FieldsReadAndWriteOnlyTheirBits) {
    StripEffect e{true, 0x80 | 0x30 | 0x08 | 0x05, 0x80 | 0x60 | 0x08 | 0x02, (9 << 3) | 6};
    EXPECT_EQ(Direction(e), 5);
    EXPECT_TRUE(RhythmSound(e));
    EXPECT_EQ(Speed(e), 7 - 3);
    EXPECT_EQ(TransitionColour(e), 2);
    EXPECT_TRUE(TransitionAndBackgroundOn(e));
    EXPECT_EQ(BackgroundColour(e), 6);
    EXPECT_EQ(LoopCountDirection(e), 10);
    EXPECT_EQ(LoopCountColour(e), 7);

    SetDirection(e, 1);
    SetRhythmSound(e, false);
    // Speed 7 is stored as 0 in bits 4-6, so after direction 1 and rhythm off only bit 7 and bit 0
    // remain.
    SetSpeed(e, 7);
    EXPECT_EQ(e.e0, 0x80 | 0x00 | 0x01);  // bit 7 has no field and stays
    SetTransitionColour(e, 7);
    SetBackgroundColour(e, 0);
    SetTransitionAndBackgroundOn(e, false);
    EXPECT_EQ(e.e1, 0x80 | 0x07);
    // 32 is stored as 31, filling the five upper bits, and loop colour 1 is stored as 0.
    SetLoopCountDirection(e, 32);
    SetLoopCountColour(e, 1);
    EXPECT_EQ(e.e2, 31 << 3);
}

TEST(StripEffectBits, StepColourBothWays) {
    struct Case {
        int step;
        int channel;
    };
    // Steps 0 to 3 are shown as step times 64, and step 4 as 255.
    for (const Case& c : {Case{0, 0}, Case{1, 64}, Case{2, 128}, Case{3, 192}, Case{4, 255}})
        EXPECT_EQ(StepChannel(c.step), c.channel) << c.step;
    // Going back, channel 0 stays 0 and any other channel is its sixty-fourth plus one, so 63
    // gives 1, 64 gives 2 and 255 gives 4.
    struct Back {
        int channel;
        int step;
    };
    for (const Back& b : {Back{0, 0}, Back{1, 1}, Back{63, 1}, Back{64, 2}, Back{127, 2}, Back{128, 3},
                          Back{192, 4}, Back{255, 4}})
        EXPECT_EQ(ChannelStep(b.channel), b.step) << b.channel;

    // E0 = 0x04: red is step 4, shown as 255.
    StripEffect e{true, 0x04, 0x00, 0x00};
    // Red comes from E0, green from E1 and blue from E2, each from its low three bits, with alpha
    // 0xFF.
    EXPECT_EQ(StepColour(e), 0xFFFF0000u);
    // Steps 5..7 wrap in eight bits, as the mouse's step maths does.
    e = StripEffect{true, 0x05, 0x06, 0x07};
    // 5, 6 and 7 times 64 are 320, 384 and 448, which wrap to 64, 128 and 192.
    EXPECT_EQ(StepColour(e), 0xFF000000u + (320 & 0xFF) * 65536u + (384 & 0xFF) * 256u + (448 & 0xFF));

    // Setting keeps the upper bits of every byte.
    e = StripEffect{true, 0xF8, 0xF8, 0xF8};
    // Each channel maps back to a step, written into the low three bits: 0x40 to 2, 0xFF to 4 and
    // 0 to 0.
    SetStepColour(e, 0xFF40FF00u);
    EXPECT_EQ(e.e0, 0xF8 | 2);
    EXPECT_EQ(e.e1, 0xF8 | 4);
    EXPECT_EQ(e.e2, 0xF8 | 0);

    // The plain view takes the three whole bytes as red, green and blue, so a colour comes back
    // unchanged.
    SetPlainColour(e, 0xFF123456u);
    EXPECT_EQ(PlainColour(e), 0xFF123456u);
}

TEST(StripGroupRules, PartsPerGroup) {
    using Kind = GroupRule::Kind;
    // Five parts, each ended by ';'. In the fourth, names before '-true.' are shown and names
    // before '-false.' are hidden. A name counts once a ',' ends it, and spaces around it are
    // dropped.
    const auto rules = ParseGroupRules("all-true;all-false; all- ;a, b ,-true.c,-false.;x,y;", 5);
    ASSERT_TRUE(rules);
    EXPECT_EQ((*rules)[0].kind, Kind::ShowAll);
    EXPECT_EQ((*rules)[1].kind, Kind::HideAll);
    EXPECT_EQ((*rules)[2].kind, Kind::HideAll);  // "all-" without "-true" hides
    EXPECT_EQ((*rules)[3].kind, Kind::Named);
    EXPECT_EQ((*rules)[3].shown, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ((*rules)[3].hidden, std::vector<std::string>{"c"});
    // A piece without '.' or a name without ',' is ignored text.
    EXPECT_TRUE((*rules)[4].shown.empty());
    EXPECT_TRUE((*rules)[4].hidden.empty());
}

// A string parses only when exactly the asked number of parts is each ended by ';'. Empty parts
// still count.
TEST(StripGroupRules, MalformedStrings) {
    struct Case {
        const char* what;
        const char* userData;
        bool parsed;
    };
    const Case cases[] = {
        {"too few parts", "all-true;all-true;", false},
        {"too many parts", "all-true;all-true;all-true;all-true;", false},
        {"empty", "", false},
        {"no separators", "all-true all-true all-true", false},
        {"text after the last separator is not a part", "all-true;all-true;all-true;all-false", true},
        {"empty parts count", ";;;", true},
        {"markers alone", "-true.;-false.;.,;", true},
        {"names after the last comma are ignored", "a,b-true.;c-false.;all-true;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rules = ParseGroupRules(c.userData, 3);
        EXPECT_EQ(rules.has_value(), c.parsed);
    }
    // The 'b' has no comma after it and 'c' has none either, so only 'a' is kept.
    const auto trailing = ParseGroupRules("a,b-true.;c-false.;all-true;", 3);
    ASSERT_TRUE(trailing);
    EXPECT_EQ((*trailing)[0].shown, std::vector<std::string>{"a"});
    EXPECT_TRUE((*trailing)[1].hidden.empty());
}

}  // namespace
}  // namespace quoll_page
