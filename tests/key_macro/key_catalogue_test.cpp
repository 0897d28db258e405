// The key catalogue as tables: captions of assignments (and what captioning
// records), virtual keys to key codes, key names, with and without the
// letter-moving keyboard.

#include "key_macro/key_catalogue.h"

#include <gtest/gtest.h>

#include <tuple>

#include "key_macro/keyboard_key_entry.h"
#include "key_macro/macro_name.h"
#include "kit/core/resource_manager.h"
#include "shell/localisation.h"

namespace {

using mouse::KeyAction;
using mouse::QuollModel;

// The language's keyboard moves letters; no text file is loaded, so every
// other key shows itself.
class LetterMovingLanguage {
  public:
    // Registers a *200 text and selects the language; the destructor clears both, so letters stop
    // moving for the tests that follow.
    LetterMovingLanguage() {
        kit::CResourceManager::GetInstance().AddText("*200", "French");
        shell::Localisation::SetCurrentLanguageName("FRENCH");
    }
    ~LetterMovingLanguage() {
        shell::Localisation::SetCurrentLanguageName("");
        kit::CResourceManager::GetInstance().ResetTextMap();
    }
};

// Packs up to eight UTF-16 units, high byte first, into a zeroed buffer; longer names are cut at
// eight units.
key_macro::MacroNameBuffer NameBuffer(std::u16string_view name) {
    key_macro::MacroNameBuffer buffer{};
    for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
        buffer[i * 2] = static_cast<std::uint8_t>(name[i] >> 8);
        buffer[i * 2 + 1] = static_cast<std::uint8_t>(name[i] & 0xFF);
    }
    return buffer;
}

TEST(KeyActionCaption, NamesEveryKindOfAssignment) {
    struct Row {
        KeyAction action;
        const char* caption;
    };
    // An empty caption marks a value the catalogue does not name: type 0x01 names 0x01, 0x02 and
    // 0x04 but not their mix 0x03. Keyboard key codes without names, such as 0xC4, drop out, so
    // 0x04 with two 0xC4 keys is just "Alt".
    const Row rows[] = {
        {{0x00, 0x00, 0x00, 0x00}, "*095"},
        {{0x01, 0x01, 0x00, 0x00}, "*054"},
        {{0x01, 0x02, 0x00, 0x00}, "*055"},
        {{0x01, 0x04, 0x00, 0x00}, "*056"},
        {{0x01, 0x08, 0x00, 0x00}, "*079"},
        {{0x01, 0x10, 0x00, 0x00}, "*078"},
        {{0x01, 0x03, 0x00, 0x00}, ""},
        // Keyboard: modifiers in a fixed order, then the keys that have names.
        {{0x02, 0x01, 0x00, 0x04}, "Ctrl+A"},
        {{0x02, 0x00, 0x00, 0x04}, "A"},
        {{0x02, 0x00, 0x04, 0x05}, "A+B"},
        {{0x02, 0x0F, 0x00, 0x06}, "Ctrl+Shift+Alt+Win+C"},
        {{0x02, 0x08, 0x07, 0x00}, "*099"},
        {{0x02, 0x08, 0x07, 0x05}, "Win+D+B"},
        {{0x02, 0x09, 0x07, 0x00}, "Ctrl+Win+D"},
        {{0x02, 0x03, 0x00, 0x00}, "Ctrl+Shift"},
        {{0x02, 0x04, 0xC4, 0xC4}, "Alt"},
        {{0x02, 0x00, 0x00, 0x00}, ""},
        // Consumer usages of the three groups, and one unknown.
        {{0x03, 0x00, 0xB5, 0x00}, "*019"},
        {{0x03, 0x00, 0xEA, 0x00}, "*025"},
        {{0x03, 0x01, 0x8A, 0x00}, "*027"},
        {{0x03, 0x01, 0x94, 0x00}, "*029"},
        {{0x03, 0x02, 0x21, 0x00}, "*030"},
        {{0x03, 0x02, 0x2A, 0x00}, "*036"},
        {{0x03, 0x02, 0x22, 0x00}, ""},
        {{0x04, 0x01, 0x00, 0x00}, "*119"},
        {{0x04, 0x03, 0x00, 0x00}, "*121"},
        {{0x04, 0x04, 0x00, 0x00}, ""},
        {{0x05, 0x07, 0x07, 0x07}, "*093"},
        // Only bits 7 and 0-2 of the mode count.
        {{0x07, 0x80, 0x00, 0x00}, "*115"},
        {{0x07, 0xF9, 0x00, 0x00}, "*116"},
        {{0x07, 0x82, 0x00, 0x00}, "*127"},
        {{0x07, 0x01, 0x00, 0x00}, ""},
        {{0x08, 0x00, 0x00, 0x00}, "*092"},
        {{0x08, 0x01, 0x00, 0x00}, "*129"},
        {{0x09, 0x02, 0x00, 0x00}, "*091"},
        {{0x0A, 0x01, 0x00, 0x00}, "*126"},
        {{0x0B, 0x00, 0x01, 0x00}, "*100"},
        {{0x0B, 0x15, 0x01, 0x00}, "*105"},
        {{0x0B, 0x16, 0x01, 0x32}, "*106"},
        {{0x0B, 0x17, 0x01, 0x00}, "*106"},
        {{0x0B, 0x08, 0x01, 0x32}, ""},
        {{0x0C, 0x00, 0x00, 0x00}, "*128"},
        {{0x0E, 0x00, 0x00, 0x00}, "*094"},
        {{0x10, 0x07, 0x10, 0xFF}, "*130"},
        {{0x10, 0x01, 0x22, 0xFF}, "*130"},
        {{0x0D, 0x00, 0x00, 0x00}, ""},
        {{0xFF, 0x01, 0x02, 0x03}, ""},
    };
    // One model serves every row; captioning can write into it, as the tests below show.
    QuollModel model;
    for (const Row& row : rows) {
        const KeyAction& a = row.action;
        // On failure, prints the type and three parameters in hex.
        EXPECT_EQ(key_macro::KeyActionCaption(a, model), row.caption)
            << std::hex << int(a.type) << " " << int(a.p1) << " " << int(a.p2) << " " << int(a.p3);
    }
}

TEST(KeyActionCaption, AFireMacroSetsTheFireMacroValueWhateverItsPreset) {
    QuollModel model;
    // p3 becomes fireMacroValue even when the preset (0x08 below) has no caption.
    key_macro::KeyActionCaption({0x0B, 0x16, 0x01, 0x32}, model);
    EXPECT_EQ(model.fireMacroValue, 0x32);
    EXPECT_EQ(key_macro::KeyActionCaption({0x0B, 0x08, 0x01, 0x41}, model), "");
    EXPECT_EQ(model.fireMacroValue, 0x41);
}

TEST(KeyActionCaption, ARapidFireKeyNamesTheFirstEntryWithItsCountAndRecordsItsTiming) {
    QuollModel model;
    // The interval is p2 and p3 read as one number, high byte first: 0x01, 0x2C gives 300 and
    // 0x00, 0x50 gives 80.
    model.rapidFire = {{{4, 100, 0}, {2, 200, 0}, {2, 300, 1}}};
    // Entry 2 (count code 2) is the first match; bit 7 set: keeps firing.
    EXPECT_EQ(key_macro::KeyActionCaption({0x06, 0x92, 0x01, 0x2C}, model), "*123");
    EXPECT_EQ(model.rapidFire[1].interval, 300);
    EXPECT_EQ(model.rapidFire[1].continueFlag, 1);
    EXPECT_EQ(model.rapidFire[2].interval, 300) << "the visit stops at the first match";
    // With bit 7 of p1 clear, the matched entry's flag becomes 0.
    EXPECT_EQ(key_macro::KeyActionCaption({0x06, 0x12, 0x00, 0x50}, model), "*123");
    EXPECT_EQ(model.rapidFire[1].continueFlag, 0);

    // Interval 0: no caption, yet every matching entry takes the interval.
    EXPECT_EQ(key_macro::KeyActionCaption({0x06, 0x92, 0x00, 0x00}, model), "");
    EXPECT_EQ(model.rapidFire[1].interval, 0);
    EXPECT_EQ(model.rapidFire[2].interval, 0);
    EXPECT_EQ(model.rapidFire[2].continueFlag, 1) << "a zero interval leaves the flag";
    EXPECT_EQ(model.rapidFire[0].interval, 100);

    EXPECT_EQ(key_macro::KeyActionCaption({0x06, 0x17, 0x00, 0x10}, model), "") << "no entry counts 8 shots";
}

TEST(KeyActionCaption, AMacroShowsTheNameTheMouseKeepsForItsAddress) {
    QuollModel model;
    // p2 and p3 form the address: 0x02, 0x31 finds the entry at 0x0231. The name comes back from
    // its two-bytes-per-unit buffer, so Grüße reads back in UTF-8.
    model.deviceMacros.push_back({NameBuffer(u"Fire"), {}, 0x0231});
    model.deviceMacros.push_back({NameBuffer(u"Grüße"), {}, 0x0260});
    EXPECT_EQ(key_macro::KeyActionCaption({0x10, 0x02, 0x31, 0x00}, model), "Fire");
    EXPECT_EQ(key_macro::KeyActionCaption({0x10, 0x02, 0x60, 0x00}, model), "Grüße");
    EXPECT_EQ(key_macro::KeyActionCaption({0x10, 0x02, 0x32, 0x00}, model), "") << "deleted or never there";
}

// Rows with code 0 are keys without a code, including ones past a byte such as 0x1000.
TEST(VirtualKeyToKeyCode, ConvertsByTheTable) {
    const std::pair<unsigned, int> rows[] = {
        {0x41, 0x04}, {0x5A, 0x1D}, {0x31, 0x1E}, {0x39, 0x26}, {0x30, 0x27}, {0x70, 0x3A},
        {0x7B, 0x45}, {0x7C, 0x68}, {0x87, 0x73}, {0x61, 0x59}, {0x69, 0x61}, {0x60, 0x62},
        {0x6A, 0x55}, {0x6B, 0x57}, {0x6C, 0x58}, {0x6D, 0x56}, {0x6E, 0x63}, {0x6F, 0x54},
        {0x08, 0x2A}, {0x0C, 0x9C}, {0x0D, 0x28}, {0x13, 0x48}, {0x1B, 0x29}, {0x20, 0x2C},
        {0x21, 0x4B}, {0x22, 0x4E}, {0x25, 0x50}, {0x28, 0x51}, {0x29, 0x77}, {0x2F, 0x75},
        {0x5D, 0x65}, {0x90, 0x53}, {0x91, 0x47}, {0xBA, 0x33}, {0xBC, 0x36}, {0xBF, 0x38},
        {0xC0, 0x35}, {0xDB, 0x2F}, {0xDE, 0x34}, {0x11, 0x91}, {0x12, 0xE2}, {0xA0, 0x82},
        {0xA1, 0x92}, {0xA2, 0x81}, {0xA3, 0x94}, {0x5B, 0x88}, {0x5C, 0x98}, {0xA6, 0xCA},
        {0xAC, 0xC9}, {0xAD, 0xC4}, {0xAF, 0xC5}, {0xB0, 0xC0}, {0xB5, 0xD1},
        // No code: Alt exists only as a modifier bit.
        {0xA4, 0}, {0xA5, 0}, {0xDF, 0}, {0x00, 0}, {0xFF, 0}, {0x1000, 0},
    };
    for (const auto& [vk, code] : rows) EXPECT_EQ(key_macro::VirtualKeyToKeyCode(vk), code) << std::hex << vk;
}

TEST(VirtualKeyToKeyCode, TheLetterMovingKeyboardMovesItsKeysOnly) {
    LetterMovingLanguage french;
    // Keys the layout does not move keep their plain codes: 0xBA gives 0x33 in both tables, and B
    // stays 0x05.
    const std::pair<unsigned, int> rows[] = {
        {0x41, 0x14}, {0x51, 0x04}, {0x57, 0x1D}, {0x5A, 0x1A}, {0x4D, 0x33}, {0xBC, 0x10},
        {0xBE, 0x36}, {0xBF, 0x37}, {0xC0, 0x34}, {0xDF, 0x38}, {0x42, 0x05}, {0xBA, 0x33},
    };
    for (const auto& [vk, code] : rows) EXPECT_EQ(key_macro::VirtualKeyToKeyCode(vk), code) << std::hex << vk;
}

TEST(KeyCodeName, NamesByTheTable) {
    // An empty name marks a code without one; 0x88 and 0x98 both name Win.
    const std::pair<int, const char*> rows[] = {
        {0x04, "A"}, {0x1D, "Z"}, {0x1E, "1"}, {0x27, "0"}, {0x2C, "Space bar"}, {0x31, "OEM_5"},
        {0x32, ""}, {0x38, "OEM_2"}, {0x45, "F12"}, {0x4F, "Right Arrow"}, {0x58, "Separator (numeric pad)"},
        {0x62, "0 (numeric pad)"}, {0x64, ""}, {0x65, "Applications"}, {0x73, "F24"}, {0x7E, "UKB_Fn"},
        {0x7F, "UKB_LED"}, {0x84, "Left Alt"}, {0x88, "Win"}, {0x98, "Win"}, {0x94, "Right Alt"},
        {0x9C, "Clear"}, {0x10, "M"}, {0xC4, ""}, {0xE2, ""}, {0x00, ""},
    };
    for (const auto& [code, name] : rows)
        EXPECT_EQ(key_macro::KeyCodeName(static_cast<std::uint8_t>(code)), name) << std::hex << code;
}

TEST(KeyCodeName, TheLetterMovingKeyboardRenamesItsKeys) {
    LetterMovingLanguage french;
    const std::pair<int, const char*> rows[] = {
        {0x04, "Q"}, {0x10, "OEM_COMMA"}, {0x14, "A"}, {0x1A, "Z"}, {0x1D, "W"}, {0x33, "M"},
        {0x34, "OEM_3"}, {0x36, "OEM_Period"}, {0x37, "OEM_2"}, {0x38, "OEM_8"}, {0x05, "B"},
    };
    for (const auto& [code, name] : rows)
        EXPECT_EQ(key_macro::KeyCodeName(static_cast<std::uint8_t>(code)), name) << std::hex << code;
    QuollModel model;
    // With letters moved, key code 0x14 is named A, so Ctrl with 0x14 reads Ctrl+A.
    EXPECT_EQ(key_macro::KeyActionCaption({0x02, 0x01, 0x00, 0x14}, model), "Ctrl+A");
}

TEST(LettersMoved, FollowsTheLanguageInUse) {
    EXPECT_FALSE(key_macro::LettersMoved());
    {
        LetterMovingLanguage french;
        EXPECT_TRUE(key_macro::LettersMoved());
        // Any language other than the letter-moving one turns the moved letters off, even inside
        // the guard's scope.
        shell::Localisation::SetCurrentLanguageName("German");
        EXPECT_FALSE(key_macro::LettersMoved());
    }
    EXPECT_FALSE(key_macro::LettersMoved());
}

}  // namespace

namespace {

TEST(KeyboardKeyEntry, ModifierEntriesAndCombinationsAreNamed) {
    // With bit 7 set, the first byte holds modifier bits (0x81 Ctrl, 0x83 Ctrl+Shift, 0x88 Win);
    // without it, the byte is a key code. The joining + stays even when one side names nothing, so
    // 0x80 and 0x90 give +A, and a zero second byte gives Space bar+.
    const std::tuple<int, int, const char*> rows[] = {
        {0x81, 0x06, "Ctrl+C"},      {0x83, 0x04, "Ctrl+Shift+A"}, {0x8F, 0x29, "Ctrl+Shift+Alt+Win+Esc"},
        {0x88, 0x07, "Win+D"},       {0x80, 0x04, "+A"},           {0x04, 0x05, "A+B"},
        {0x90, 0x04, "+A"},          {0x2C, 0x00, "Space bar+"},
    };
    for (const auto& [first, second, caption] : rows)
        EXPECT_EQ(key_macro::KeyboardKeyEntryCaption(static_cast<std::uint8_t>(first),
                                                     static_cast<std::uint8_t>(second)),
                  caption)
            << std::hex << first << " " << second;
}

TEST(KeyboardKeyEntry, ConsumerKeysHaveTheirNamesFromA0ToB7) {
    // Names cover 0xA0 to 0xB7 only; some carry a trailing space, which callers get as it is.
    EXPECT_EQ(key_macro::KeyboardConsumerKeyName(0xA0), "Scan Next Track");
    EXPECT_EQ(key_macro::KeyboardConsumerKeyName(0xA3), "Play/Pause ");
    EXPECT_EQ(key_macro::KeyboardConsumerKeyName(0xB1), "WWW Search ");
    EXPECT_EQ(key_macro::KeyboardConsumerKeyName(0xB7), "WWW Favorites");
    EXPECT_EQ(key_macro::KeyboardConsumerKeyName(0x9F), "");
    EXPECT_EQ(key_macro::KeyboardConsumerKeyName(0xB8), "");
}

}  // namespace
