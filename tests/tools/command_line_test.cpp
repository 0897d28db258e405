/*
 * Tests parse_command_line's split of arguments into words and options, its refusal of unknown
 * options and missing values, only_options limiting options per command, and the ranges and
 * formats kept by parse_decimal, parse_hex and parse_colour.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace quollctl {
namespace {

// Records a failed expectation with the parser's error text but still returns the line, so a test
// continues.
CommandLine parsed(std::vector<std::string> args) {
    CommandLine line;
    std::string error;
    EXPECT_TRUE(parse_command_line(args, line, error)) << error;
    return line;
}

TEST(CommandLine, SplitsWordsAndOptionsWhereverTheyStand) {
    // "--vid 1234" takes the following argument as its value and "--level=3" an inline one; "9"
    // after it stays a word.
    const CommandLine line = parsed({"--vid", "1234", "set", "dpi", "--level=3", "9", "--json"});
    EXPECT_EQ(line.words, (std::vector<std::string>{"set", "dpi", "9"}));
    EXPECT_EQ(line.option("--vid"), "1234");
    EXPECT_EQ(line.option("--level"), "3");
    EXPECT_TRUE(line.has("--json"));
    EXPECT_FALSE(line.has("--force"));

    // After "--" everything is a word, even what looks like an option.
    EXPECT_EQ(parsed({"macro", "add", "--", "--x", "f.hex"}).words,
              (std::vector<std::string>{"macro", "add", "--x", "f.hex"}));
    // The short form "-h" is stored as "--help".
    EXPECT_TRUE(parsed({"-h"}).has("--help"));
}

TEST(CommandLine, RefusesUnknownOptionsAndMissingValues) {
    // "--json=yes" shows that a flag given a value is refused as unknown, with its full text in
    // the message.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"show", "--verbose"}, "unknown option --verbose"},
        {{"set", "dpi", "3", "--level"}, "option --level needs a value"},
        {{"show", "--json=yes"}, "unknown option --json=yes"},
    };
    for (const auto& [args, message] : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(parse_command_line(args, line, error));
        EXPECT_EQ(error, message);
    }
}

TEST(CommandLine, OnlyOptionsAcceptsGlobalAndListedOnes) {
    std::string error;
    // --vid and --pid pass without being listed.
    EXPECT_TRUE(
        only_options(parsed({"show", "--json", "--vid", "1", "--pid", "2"}), {"--json"}, error));
    EXPECT_FALSE(only_options(parsed({"save", "f", "--json"}), {}, error));
    EXPECT_EQ(error, "option --json does not apply to this command");
}

TEST(CommandLine, ValueParsersKeepToTheirRanges) {
    std::string error;
    EXPECT_EQ(parse_decimal("15", 0, 15, "step", error), 15);
    EXPECT_EQ(parse_decimal("0", 0, 15, "step", error), 0);
    for (const char* bad :
         {"16", "-1", "", "1.5", "0x3", "3a", " 3", "+3", "99999999999999999999"}) {
        EXPECT_FALSE(parse_decimal(bad, 0, 15, "step", error)) << bad;
    }
    // The error checked after the loop belongs to the last bad input.
    EXPECT_EQ(error, "step must be a whole number from 0 to 15, not \"99999999999999999999\"");

    EXPECT_EQ(parse_hex("ff", 0xFF, "byte", error), 0xFF);
    // An optional 0x prefix and either letter case are accepted; "0x" with no digits is not.
    EXPECT_EQ(parse_hex("0x1A", 0xFF, "byte", error), 0x1A);
    EXPECT_EQ(parse_hex("00", 0xFF, "byte", error), 0);
    for (const char* bad : {"100", "-1", "0x", "g1", ""}) {
        EXPECT_FALSE(parse_hex(bad, 0xFF, "byte", error)) << bad;
    }
    EXPECT_EQ(error, "byte must be hexadecimal from 0 to FF, not \"\"");

    // A colour is exactly six hex digits, with an optional leading '#'.
    EXPECT_EQ(parse_colour("12aBcD", error), 0x12ABCDu);
    EXPECT_EQ(parse_colour("#ff0000", error), 0xFF0000u);
    for (const char* bad : {"fff", "1234567", "-12345", "+12345", "12345g", "#"}) {
        EXPECT_FALSE(parse_colour(bad, error)) << bad;
    }
}

}  // namespace
}  // namespace quollctl
