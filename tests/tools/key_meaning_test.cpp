/*
 * Checks both directions between a key's four assignment bytes and words. describe_key_action and
 * key_code_name give the text `show` prints, and parse_key_action turns a typed name into bytes.
 * The naming cases pass each parsed result back through describe_key_action with an empty context,
 * so the parser can only produce assignments that the describer names the same way.
 * KeyMeaningContext supplies the device's macro names by address and the fire-key repeat counts
 * that the descriptions look up.
 */
#include "key_meaning.h"

#include <gtest/gtest.h>

namespace quollctl {
namespace {

struct MeaningCase {
    std::array<uint8_t, 4> bytes;
    const char* meaning;
};

TEST(KeyMeaning, DescribesEachKindOfAssignment) {
    KeyMeaningContext context;
    // A macro's address is the two bytes that follow type 0x10 in an assignment, so 10 02 1B 00
    // finds "Two" and 10 02 10 00 finds nothing.
    context.macros = {{0x0200, "Fire"}, {0x021B, "Two"}};
    // Entries are numbered from 1. Repeat 3 appears twice, and the cases expect entry 1 to be
    // named for it. With interval 0 no entry is named even for repeat 3, and repeat 7 matches no
    // entry at all.
    context.fire_key_counts = {3, 5, 3};

    // Byte 0 chooses the kind. For type 0x02, byte 1 holds modifier bits (0x01 Ctrl, 0x02 Shift,
    // 0x08 Win) and bytes 2 and 3 hold two key codes, so 02 01 00 04 reads "Key Ctrl+A".
    const MeaningCase cases[] = {
        {{0x00, 0, 0, 0}, "Disabled"},
        {{0x01, 0x08, 0, 0}, "Button 4 (side)"},
        {{0x01, 0x10, 0, 0}, "Button 5 (side)"},
        {{0x01, 0x20, 0, 0}, "Mouse button 0x20"},
        // Win+D is the one chord with a meaning of its own, and only exactly.
        {{0x02, 0x08, 0x07, 0x00}, "Show desktop (Win+D)"},
        {{0x02, 0x08, 0x07, 0x05}, "Key Win+D+B"},
        {{0x02, 0x09, 0x07, 0x00}, "Key Ctrl+Win+D"},
        {{0x02, 0x03, 0x00, 0x00}, "Key Ctrl+Shift"},
        {{0x02, 0x01, 0x00, 0x04}, "Key Ctrl+A"},
        {{0x02, 0x00, 0x04, 0x05}, "Key A+B"},
        // Codes without a name leave only the modifiers.
        {{0x02, 0x01, 0xC4, 0x00}, "Key Ctrl"},
        {{0x03, 0x00, 0xE9, 0x00}, "Consumer control: Volume up"},
        {{0x03, 0x02, 0x2A, 0x00}, "Consumer control: Web favourites"},
        {{0x03, 0x01, 0x00, 0x00}, "Consumer control 0x0100"},
        {{0x04, 0x03, 0, 0}, "Device function 0x04, variant 3"},
        {{0x04, 0x04, 0, 0}, "Unknown (type 0x04)"},
        // Only bits 7 and 0-2 of type 0x07 count.
        {{0x07, 0x81 | 0x40, 0, 0}, "Device function 0x07, variant 2"},
        {{0x07, 0x01, 0, 0}, "Unknown (type 0x07)"},
        {{0x0E, 0, 0, 0}, "Device function 0x0E"},
        // The first entry whose repeat field matches names the fire key.
        {{0x06, 0x13, 0x00, 0x64}, "Fire key 1 (repeat 3, interval 100)"},
        {{0x06, 0x95, 0x00, 0x3C}, "Fire key 2 (repeat 5, interval 60, continues)"},
        {{0x06, 0x13, 0x00, 0x00}, "Fire key (repeat 3, interval 0)"},
        {{0x06, 0x17, 0x00, 0x10}, "Fire key (repeat 7, interval 16)"},
        {{0x0B, 0x16, 0x01, 0x32}, "Fire macro preset 7, mode 1, value 0x32, keep left"},
        {{0x0B, 0x07, 0x02, 0x00}, "Fire macro preset 7, mode 2, value 0x00"},
        {{0x0B, 0x08, 0x01, 0x32}, "Fire macro (unknown preset 0x08)"},
        {{0x10, 0x07, 0x10, 0xFF}, "Built-in fire macro (0x0710)"},
        {{0x10, 0x01, 0x22, 0xFF}, "Built-in fire macro (0x0122)"},
        {{0x10, 0x02, 0x1B, 0x00}, "Macro \"Two\" (0x021B)"},
        {{0x10, 0x02, 0x10, 0x00}, "Macro at 0x0210 (no such macro on the device)"},
        {{0x0D, 0, 0, 0}, "Unknown (type 0x0D)"},
    };
    // Each failure prints the four bytes in hex so the failing case can be found.
    for (const MeaningCase& c : cases) {
        EXPECT_EQ(describe_key_action(c.bytes, context), c.meaning)
            << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1]) << " " << int(c.bytes[2])
            << " " << int(c.bytes[3]);
    }
}

TEST(KeyMeaning, NamesKeyCodesAcrossTheirRanges) {
    // Codes are named in ranges. The letters run from 0x04 to 0x1D, the digits 1-9 and then 0
    // follow from 0x1E, and F13-F24 start at 0x68, apart from F1-F12. A code with no name gives an
    // empty string.
    const std::pair<uint8_t, const char*> cases[] = {
        {0x04, "A"},
        {0x1D, "Z"},
        {0x1E, "1"},
        {0x26, "9"},
        {0x27, "0"},
        {0x28, "Enter"},
        {0x3A, "F1"},
        {0x45, "F12"},
        {0x68, "F13"},
        {0x73, "F24"},
        {0x59, "1 (numeric pad)"},
        {0x61, "9 (numeric pad)"},
        {0x62, "0 (numeric pad)"},
        {0x88, "Win"},
        {0x98, "Win"},
        {0x94, "Right Alt"},
        {0x9C, "Clear"},
        {0x00, ""},
        {0x32, ""},
        {0x64, ""},
        {0xC4, ""},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(key_code_name(code), name) << std::hex << int(code);
    }
}

}  // namespace
}  // namespace quollctl

namespace quollctl {
namespace {

struct NamedCase {
    const char* text;
    std::array<uint8_t, 4> bytes;
    const char* meaning;  // what `show` prints for the bytes
};

// A function typed by name is the assignment `show` names back the same way.
TEST(KeyNames, ParseToTheBytesTheirMeaningNames) {
    // The cases mix upper and lower case and write the spaces of printed names as '-' or '_'.
    // Modifiers and keys join with '+', so "ctrl+c" becomes 02 01 00 06 and "shift+a+b" fills both
    // key-code bytes.
    const NamedCase cases[] = {
        {"ctrl+c", {0x02, 0x01, 0x00, 0x06}, "Key Ctrl+C"},
        {"Ctrl+Alt+Delete", {0x02, 0x05, 0x00, 0x4C}, "Key Ctrl+Alt+Delete"},
        {"shift+a+b", {0x02, 0x02, 0x04, 0x05}, "Key Shift+A+B"},
        {"f12", {0x02, 0x00, 0x00, 0x45}, "Key F12"},
        {"page-down", {0x02, 0x00, 0x00, 0x4E}, "Key Page Down"},
        {"space", {0x02, 0x00, 0x00, 0x2C}, "Key Space bar"},
        {"play/pause", {0x03, 0x00, 0xCD, 0x00}, "Consumer control: Play/Pause"},
        {"volume_down", {0x03, 0x00, 0xEA, 0x00}, "Consumer control: Volume down"},
        {"left", {0x01, 0x01, 0, 0}, "Left button"},
        {"back", {0x01, 0x08, 0, 0}, "Button 4 (side)"},
        {"dpi-up", {0x04, 1, 0, 0}, "Device function 0x04, variant 1"},
        {"DPI-cycle", {0x04, 3, 0, 0}, "Device function 0x04, variant 3"},
        {"disabled", {0, 0, 0, 0}, "Disabled"},
    };
    for (const NamedCase& c : cases) {
        std::string error;
        const auto bytes = parse_key_action(c.text, error);
        ASSERT_TRUE(bytes) << c.text << ": " << error;
        EXPECT_EQ(*bytes, c.bytes) << c.text;
        // An empty context is enough here, because none of these assignments refers to a macro or
        // a fire key.
        EXPECT_EQ(describe_key_action(*bytes, {}), c.meaning) << c.text;
    }
}

TEST(KeyNames, RefuseWhatNamesNoKey) {
    // Each refusal must also leave a message. The inputs are: an unknown key, no text, a modifier
    // with no key, a trailing '+', three keys where the bytes hold only two, and a bare "macro".
    for (const char* text : {"ctrl+nothing", "", "ctrl", "ctrl+", "a+b+c", "macro"}) {
        std::string error;
        EXPECT_FALSE(parse_key_action(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace quollctl
