// The Quoll page's rules that need no window: the DPI figures from the
// layout's user data, routing by name pattern, and the rapid-fire rewrite.

#include <gtest/gtest.h>

#include "mouse/button_panel.h"
#include "mouse/dpi_panel.h"
#include "shell/notify_router.h"

namespace quoll_page {
using namespace ::mouse;
namespace {

// The cases show the rule: each piece that ends in a comma becomes a value, then one "0" is added
// per comma. "400,800" has one comma, so it yields "400" and one "0", and the final "800" is
// dropped. "," yields "" and "0".
TEST(DpiValueList, PiecesBeforeEachCommaThenAsManyZeros) {
    struct Case {
        const char* userData;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"400,800,", {"400", "800", "0", "0"}},
        {"400,800", {"400", "0"}},
        {"", {}},
        {",", {"", "0"}},
        {"400,800,1600,", {"400", "800", "1600", "0", "0", "0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildDpiValueList(c.userData), c.values) << c.userData;
}

TEST(NotifyRouter, PatternsMatchWithoutCaseAndOnlyPlainNumbers) {
    using shell::NotifyRouter;
    struct Case {
        const char* pattern;
        const char* name;
        std::optional<int> number;
    };
    // %d accepts only a non-empty run of plain digits that ends the name, and letters match
    // without case. An empty number, a trailing "x", a minus sign or an extra word all give
    // nullopt.
    const Case cases[] = {
        {"result_DPI%d_slider_Quoll", "result_DPI3_slider_Quoll", 3},
        {"result_DPI%d_slider_Quoll", "RESULT_dpi7_SLIDER_quoll", 7},
        {"profile_key_Quoll_%d", "profile_key_Quoll_12", 12},
        {"profile_key_Quoll_%d", "profile_key_Quoll_", std::nullopt},
        {"profile_key_Quoll_%d", "profile_key_Quoll_1x", std::nullopt},
        {"profile_key_Quoll_%d", "profile_key_icon_Quoll_1", std::nullopt},
        {"result_DPI%d_slider_Quoll", "result_DPI-1_slider_Quoll", std::nullopt},
        {"profile%d_Quoll", "profile_Quoll", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotifyRouter::MatchPattern(c.pattern, c.name), c.number) << c.name;
}

TEST(NotifyRouter, FirstMatchingRouteWinsAndRangesAreKept) {
    shell::NotifyRouter router;
    std::vector<std::string> seen;
    // The route accepts numbers 1 to 12 only, so "key_13" matches the pattern and is still
    // refused.
    router.Add("click", "key_%d", [&](kit::TNotifyUI&, int n) { seen.push_back("key" + std::to_string(n)); }, 1, 12);
    // This route has an empty name pattern and matches on the message type alone, without case.
    router.Add({"Quoll_Connet_Error", "READ_QuollDATA"}, "",
               [&](kit::TNotifyUI& msg, int) { seen.push_back(msg.sType); });
    kit::CButtonUI key5, key13;
    key5.SetName("KEY_5");
    key13.SetName("key_13");
    kit::TNotifyUI msg;
    msg.sType = "CLICK";
    msg.pSender = &key5;
    // Both "CLICK" and "KEY_5" match despite their case, and 5 lies in range.
    EXPECT_TRUE(router.Dispatch(msg));
    msg.pSender = &key13;
    EXPECT_FALSE(router.Dispatch(msg));
    msg.sType = "read_quolldata";
    msg.pSender = nullptr;
    EXPECT_TRUE(router.Dispatch(msg));
    msg.pSender = &key5;  // a broadcast route takes no sender
    EXPECT_FALSE(router.Dispatch(msg));
    // Only the two accepted dispatches reached a handler.
    EXPECT_EQ(seen, (std::vector<std::string>{"key5", "read_quolldata"}));
}

TEST(RapidFire, OnlyTheEntrysKeysWithAnIntervalAreRewrittenInEveryProfile) {
    QuollModel model;
    model.layout = kLayoutClassic;
    // The stored count is one less than the shots: 4 means five.
    model.rapidFire[1] = {4, 300, 0};  // five shots
    auto table = [](KeyAction a, KeyAction b, KeyAction c) {
        return KeyTable{{a, 0}, {b, 1}, {c, 2}};
    };
    // The rewrite below keeps 0x10 from this byte, replaces the low bits with the new count 8 − 1
    // = 7, and writes the interval 0x0123 as bytes 0x01 and 0x23.
    const KeyAction entry1{6, 0x14, 0x01, 0x2C};        // entry 1's count code, 300 ms
    const KeyAction entry1NoInterval{6, 0x94, 0, 0};    // interval 0: kept
    const KeyAction otherEntry{6, 0x12, 0x00, 0x64};    // another count code
    const KeyAction keyboard{2, 0, 0x04, 0};
    model.keyTables[0] = table(entry1, keyboard, otherEntry);
    model.keyTables[1] = table(entry1NoInterval, entry1, keyboard);
    model.keyTables[2] = table(keyboard, keyboard, entry1);

    // Entry 1 is set to 8 shots and an interval of 0x0123; the final true appears as the 0x80 bit
    // and as the entry's third field set to 1.
    const std::vector<KeySlotWrite> writes = ApplyRapidFireChange(model, 1, 8, 0x0123, true);

    const KeyAction rewritten{6, 0x80 | 0x10 | 7, 0x01, 0x23};
    // There is one write per matching slot, in profile order. entry1NoInterval and otherEntry
    // produce none, as the two checks after the writes confirm.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].profile, 0);
    EXPECT_EQ(writes[0].slot, (KeySlot{rewritten, 0}));
    EXPECT_EQ(writes[1].profile, 1);
    EXPECT_EQ(writes[1].slot, (KeySlot{rewritten, 1}));
    EXPECT_EQ(writes[2].profile, 2);
    EXPECT_EQ(writes[2].slot, (KeySlot{rewritten, 2}));
    EXPECT_EQ(model.keyTables[1][0].action, entry1NoInterval);
    EXPECT_EQ(model.keyTables[0][2].action, otherEntry);
    EXPECT_EQ(model.rapidFire[1], (RapidFireEntry{7, 0x0123, 1}));
}

// With the strip layout only tables 0 and 1 are rewritten, which gives two writes, and table 2
// keeps its old action.
TEST(RapidFire, AStripMouseNeverTouchesAThirdTable) {
    QuollModel model;
    model.layout = kLayoutStrip;
    model.rapidFire[0] = {1, 100, 0};
    const KeyAction entry0{6, 0x11, 0x00, 0x64};
    model.keyTables[0] = {{entry0, 0}};
    model.keyTables[1] = {{entry0, 0}};
    model.keyTables[2] = {{entry0, 0}};  // stale, must stay as it is
    const auto writes = ApplyRapidFireChange(model, 0, 3, 100, false);
    EXPECT_EQ(writes.size(), 2u);
    EXPECT_EQ(model.keyTables[2][0].action, entry0);
}

}  // namespace
}  // namespace quoll_page
