/*
 * Checks read_json, a strict JSON reader that keeps the line each value starts on. One case reads
 * a document and inspects its members, items, kinds and decoded text; the other feeds in malformed
 * text and looks for a phrase in the error.
 */
#include "json_reader.h"

#include <gtest/gtest.h>

namespace quollctl {
namespace {

TEST(JsonReader, ReadsValuesWithTheirLines) {
    std::string error;
    // The escaped surrogate pair must come out as one four-byte UTF-8 sequence, not as two
    // separate three-byte ones.
    const auto v = read_json("{\n \"a\": [1, -2, true, null],\n \"b\": \"x\\u00e9\\ud83d\\ude00\\n\"\n}", error);
    ASSERT_TRUE(v) << error;
    ASSERT_EQ(v->members.size(), 2u);
    const JsonValue* a = v->member("a");
    ASSERT_TRUE(a);
    // A value's line is the line it starts on, which here comes after the newline that follows the
    // opening brace.
    EXPECT_EQ(a->line, 2);
    ASSERT_EQ(a->items.size(), 4u);
    EXPECT_EQ(a->items[1].number, -2);
    EXPECT_TRUE(a->items[2].flag);
    EXPECT_EQ(a->items[3].kind, JsonValue::Kind::Null);
    EXPECT_EQ(v->member("b")->text, "x\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(v->member("b")->line, 3);
}

TEST(JsonReader, RefusesWhatIsNotStrictJson) {
    struct Bad {
        std::string text;
        const char* message;
    };
    const Bad cases[] = {
        {"", "line 1: the text ends"},
        {"{\"a\": 1,}", "expected a member name"},
        {"[1 2]", "expected ',' or ']'"},
        {"{\"a\": 1, \"a\": 2}", "appears twice"},
        {"01", "may not start with 0"},
        {"1.5", "only whole numbers"},
        {"1e3", "only whole numbers"},
        {"99999999999999999999", "number too large"},
        {"\"\\ud800\"", "lone surrogate"},
        {"\"a\nb\"", "control character"},
        {"\"\\x\"", "unknown escape"},
        {"{} {}", "text after the end"},
        {"// note\n{}", "unexpected character"},
        {"\n\n[nul]", "line 3: unexpected character"},
        {std::string(33, '[') + std::string(33, ']'), "nested more than 32 deep"},
    };
    for (const Bad& c : cases) {
        std::string error;
        EXPECT_FALSE(read_json(c.text, error)) << c.text;
        // Only a phrase is matched, not the whole message; the "\n\n[nul]" case shows that a
        // message begins with the line the fault is on.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
}  // namespace quollctl
