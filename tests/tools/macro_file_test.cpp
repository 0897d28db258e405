/*
 * Checks how macro files are read and how macro names are stored. A file is a run of records, each
 * a 16-byte name header followed by 224 event bytes. record builds such records through
 * make_macro_header, so the reader sees the real header format. record_events finds where a
 * record's events end, and read_macro_file splits a file into whole records, refusing anything
 * that is not a regular file or is larger than kMaxMacroFileSize. A last case checks JsonWriter's
 * commas and string escaping.
 */
#include "macro_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "device_snapshot.h"
#include "json_writer.h"
#include "support/virtual_quoll.h"
#include "test_support.h"

namespace quollctl {
namespace {

// Builds the 16-byte header from make_macro_header, then pads the events with zeros to 224 bytes;
// resize would also cut longer events down to 224.
std::vector<uint8_t> record(const std::string& name, std::vector<uint8_t> events) {
    std::array<uint8_t, 16> header{};
    EXPECT_TRUE(make_macro_header(name, header));
    std::vector<uint8_t> r(header.begin(), header.end());
    events.resize(224, 0);
    r.insert(r.end(), events.begin(), events.end());
    return r;
}

// The expected events keep the end mark 0xFC 0x00 and drop what follows it. A lone 0x00 is also
// taken as an end, and a field shorter than 224 bytes is allowed.
TEST(MacroFile, EventsEndAtTheFirstTerminatorThatIsNotAnOperand) {
    const struct {
        std::vector<uint8_t> field;
        std::vector<uint8_t> events;
    } cases[] = {
        // 0xFE's operands 00 32 and 0x82's operand are not terminators.
        {{0xFD, 0x05, 0x82, 0x00, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00, 0x77},
         {0xFD, 0x05, 0x82, 0x00, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00}},
        {{0x00}, {0x00}},
        {{0x04, 0x00, 0x00, 0xA1, 0x00}, {0x04, 0x00, 0x00, 0xA1, 0x00}},
        // Events that run to the end without a terminator give nothing.
        {std::vector<uint8_t>(224, 0x21), {}},
        {{0xFD, 0x01, 0xFE, 0x00}, {}},  // the end falls inside an operand
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(record_events(cases[i].field), cases[i].events) << "case " << i;
    }
}

TEST(MacroFile, ReadsWholeRecordsWithTheirNames) {
    const platform::test::TempFolder folder;
    const std::string& dir = folder.path();
    std::vector<uint8_t> bytes = record("Fire", {0xFD, 0x01, 0xA1, 0x21, 0xFC, 0x00});
    const auto second = record("Über", {0xFD, 0x00, 0xFC, 0x00});
    bytes.insert(bytes.end(), second.begin(), second.end());
    // Two 240-byte records take 480 bytes, so resizing to 500 leaves 20 bytes of 0xEE as the part
    // record.
    bytes.resize(500, 0xEE);  // a part record at the end is ignored
    test::write_file(dir + "/m.hex", bytes);

    std::string error;
    const auto records = read_macro_file(dir + "/m.hex", error);
    ASSERT_TRUE(records) << error;
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].name, "Fire");
    EXPECT_EQ((*records)[0].events, (std::vector<uint8_t>{0xFD, 0x01, 0xA1, 0x21, 0xFC, 0x00}));
    EXPECT_EQ((*records)[1].name, "Über");
    // A missing file is a failure, not an empty list.
    EXPECT_FALSE(read_macro_file(dir + "/none.hex", error));
}

// Only regular files, and no more than the program itself would read: a
// folder threw, /dev/zero grew without bound.
TEST(MacroFile, RefusesWhatIsNoMacroFileAndReadsNoMoreThanOneCanHold) {
    const platform::test::TempFolder folder;
    const std::string& dir = folder.path();
    std::string error;
    for (const std::string& path : {dir, std::string("/dev/zero")}) {
        error.clear();
        EXPECT_FALSE(read_macro_file(path, error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }

    std::vector<uint8_t> bytes;
    // Whole records are appended until the size reaches the limit. The tail is then cut so the
    // file is exactly kMaxMacroFileSize long, and the reader counts only the whole records in it.
    while (bytes.size() < kMaxMacroFileSize) {
        const auto r = record("M", {0xFD, 0x00, 0xFC, 0x00});
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    bytes.resize(kMaxMacroFileSize);
    test::write_file(dir + "/full.hex", bytes);
    const auto records = read_macro_file(dir + "/full.hex", error);
    ASSERT_TRUE(records) << error;
    EXPECT_EQ(records->size(), kMaxMacroFileSize / kMacroRecordSize);

    // One byte over the limit turns acceptance into refusal.
    bytes.push_back(0);
    test::write_file(dir + "/long.hex", bytes);
    EXPECT_FALSE(read_macro_file(dir + "/long.hex", error));
    EXPECT_NE(error.find("longer than a macro file can be"), std::string::npos) << error;
}

TEST(MacroFile, NamesAreUtf16BigEndianOfAtMostEightCharacters) {
    std::array<uint8_t, 16> header{};
    ASSERT_TRUE(make_macro_header("Fire", header));
    // Each character takes two bytes, high byte first, and the unused tail of the 16 bytes stays
    // zero.
    const std::array<uint8_t, 16> fire = {0x00, 0x46, 0x00, 0x69, 0x00, 0x72, 0x00, 0x65};
    EXPECT_EQ(header, fire);
    EXPECT_EQ(macro_header_name(header.data()), "Fire");

    EXPECT_TRUE(make_macro_header("12345678", header));
    EXPECT_FALSE(make_macro_header("123456789", header));
    EXPECT_TRUE(make_macro_header("日本", header));
    EXPECT_EQ(macro_header_name(header.data()), "日本");
    EXPECT_FALSE(make_macro_header("\xF0\x9F\x98\x80", header));  // outside the BMP
    EXPECT_FALSE(make_macro_header("\xC3", header));              // cut UTF-8

    // Control characters never reach the output.
    const uint8_t odd[16] = {0x00, 0x41, 0x00, 0x0A, 0xD8, 0x00};
    // 'A' is kept, 0x000A and the lone surrogate 0xD800 each become '?', and the zero units after
    // them add nothing.
    EXPECT_EQ(macro_header_name(odd), "A??");
}

TEST(JsonWriter, SeparatesAndEscapes) {
    JsonWriter j;
    j.begin_object()
        .key("a")
        .value(1)
        .key("b")
        .begin_array()
        .value("x\"y\\z\n")
        .value(true)
        .end_array();
    // Separate statements continue the same writer, so the comma before "c" depends on state that
    // j keeps between calls.
    j.key("c").begin_object().end_object().end_object();
    EXPECT_EQ(j.text(), R"({"a":1,"b":["x\"y\\z\u000a",true],"c":{}})");
}

}  // namespace
}  // namespace quollctl
