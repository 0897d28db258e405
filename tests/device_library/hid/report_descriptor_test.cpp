#include "hid/report_descriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recorded_descriptors.h"

namespace quoll::hid {
namespace {

using test::kBootKeyboard;
using test::kBootMouse;
using test::kMouseVendorConsumer;
using test::kNumberedMouse;
using test::kVendorConfig;

struct RecordedCase {
    const char* name;
    std::span<const uint8_t> bytes;
    ReportLengths lengths;  // input, output, feature
    bool uses_report_ids;
};

class RecordedDescriptor : public testing::TestWithParam<RecordedCase> {};

TEST_P(RecordedDescriptor, DeclaresTheLengthsOfItsLongestReports) {
    const RecordedCase& c = GetParam();
    DescriptorError error{};
    const auto parsed = ReportDescriptor::parse(c.bytes, &error);
    ASSERT_TRUE(parsed) << "fault " << static_cast<int>(error.fault) << " at " << error.offset;
    EXPECT_EQ(parsed->lengths(), c.lengths);
    EXPECT_EQ(parsed->uses_report_ids(), c.uses_report_ids);
}

INSTANTIATE_TEST_SUITE_P(Devices, RecordedDescriptor,
                         testing::Values(
                             // Unnumbered reports still count the zero ID byte in front.
                             RecordedCase{"BootMouse", kBootMouse, {4, 0, 0}, false},
                             RecordedCase{"NumberedMouse", kNumberedMouse, {7, 0, 0}, true},
                             RecordedCase{"VendorConfig", kVendorConfig, {8, 0, 8}, true},
                             RecordedCase{"BootKeyboard", kBootKeyboard, {9, 2, 0}, false},
                             // One node carries all three collections: the mouse's 9-byte input
                             // report is the longest.
                             RecordedCase{
                                 "MouseVendorConsumer", kMouseVendorConsumer, {9, 0, 8}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportDescriptor, GivesEachTopLevelCollectionItsOwnLengths) {
    const auto parsed = ReportDescriptor::parse(kMouseVendorConsumer);
    ASSERT_TRUE(parsed);
    const auto& collections = parsed->collections();
    ASSERT_EQ(collections.size(), 3u);
    EXPECT_EQ(collections[0].usage_page, 0x01);
    EXPECT_EQ(collections[0].usage, 0x02);
    EXPECT_EQ(collections[0].lengths, (ReportLengths{9, 0, 0}));
    EXPECT_EQ(collections[1].usage_page, 0xFF00);
    EXPECT_EQ(collections[1].usage, 0x01);
    EXPECT_EQ(collections[1].lengths, (ReportLengths{8, 0, 8}));
    EXPECT_EQ(collections[2].usage_page, 0x0C);
    EXPECT_EQ(collections[2].usage, 0x01);
    EXPECT_EQ(collections[2].lengths, (ReportLengths{3, 0, 0}));
}

struct LayoutCase {
    const char* name;
    std::vector<uint8_t> bytes;
    ReportLengths lengths;
};

class ReportLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ReportLayout, ComputesLengths) {
    const LayoutCase& c = GetParam();
    DescriptorError error{};
    const auto parsed = ReportDescriptor::parse(c.bytes, &error);
    ASSERT_TRUE(parsed) << "fault " << static_cast<int>(error.fault) << " at " << error.offset;
    EXPECT_EQ(parsed->lengths(), c.lengths);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ReportLayout,
    testing::Values(
        LayoutCase{"Empty", {}, {0, 0, 0}},
        // 9 bits need two bytes.
        LayoutCase{"RoundsUpToWholeBytes", {0x75, 0x01, 0x95, 0x09, 0x81, 0x02}, {3, 0, 0}},
        // Report 1 is split around report 2: 8 + 16 bits against 16 bits.
        LayoutCase{"SumsFieldsOfOneReportAcrossItems",
                   {0x75, 0x08, 0x95, 0x01, 0x85, 0x01, 0x81, 0x02, 0x85, 0x02, 0x95, 0x02, 0x81,
                    0x02, 0x85, 0x01, 0x81, 0x02},
                   {4, 0, 0}},
        // Pop restores size 8 × count 4 after a 1-bit field: 1 + 32 bits.
        LayoutCase{
            "PopRestoresPushedGlobals",
            {0x75, 0x08, 0x95, 0x04, 0xA4, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02, 0xB4, 0x81, 0x02},
            {6, 0, 0}},
        // A 4-byte Report Count item.
        LayoutCase{
            "ReadsFourByteData", {0x75, 0x08, 0x97, 0x03, 0x00, 0x00, 0x00, 0xB1, 0x02}, {0, 0, 4}},
        // The long item's data looks like an Input item and must not count.
        LayoutCase{"SkipsLongItems",
                   {0x75, 0x08, 0x95, 0x02, 0xFE, 0x02, 0x10, 0x81, 0x02, 0x91, 0x02},
                   {0, 3, 0}},
        // A reserved-type item with 4 data bytes is stepped over whole.
        LayoutCase{"SkipsReservedItems",
                   {0x75, 0x08, 0x95, 0x01, 0x0F, 0x81, 0x02, 0x81, 0x02, 0x91, 0x02},
                   {0, 2, 0}},
        // The longest report that a 16-bit length can state, ID byte included.
        LayoutCase{
            "LongestStatableReport", {0x75, 0x08, 0x96, 0xFE, 0xFF, 0x81, 0x02}, {0xFFFF, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportDescriptor, NamesACollectionWithAnExtendedUsage) {
    // Usage given as page 0x000C, usage 0x0001 in one 4-byte item.
    const std::vector<uint8_t> bytes = {0x05, 0x01, 0x0B, 0x01, 0x00, 0x0C, 0x00, 0xA1, 0x01, 0xC0};
    const auto parsed = ReportDescriptor::parse(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->collections().size(), 1u);
    EXPECT_EQ(parsed->collections()[0].usage_page, 0x0C);
    EXPECT_EQ(parsed->collections()[0].usage, 0x01);
}

struct MalformedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    DescriptorFault fault;
    size_t offset;
};

class MalformedDescriptor : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDescriptor, IsRefusedWithTheFaultAndWhereItStarts) {
    const MalformedCase& c = GetParam();
    // An exact-size copy, so that a sanitizer build sees any read past the end.
    const std::vector<uint8_t> bytes = c.bytes;
    DescriptorError error{};
    EXPECT_FALSE(ReportDescriptor::parse(bytes, &error));
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedDescriptor,
    testing::Values(
        MalformedCase{"ShortItemMissingItsByte", {0x05, 0x01, 0x05}, DescriptorFault::Truncated, 2},
        MalformedCase{
            "FourByteItemCutShort", {0x75, 0x08, 0x97, 0x01, 0x00}, DescriptorFault::Truncated, 2},
        MalformedCase{"LongItemHeaderCutShort", {0xFE, 0x05}, DescriptorFault::Truncated, 0},
        MalformedCase{
            "LongItemDataCutShort", {0xFE, 0x05, 0x10, 0x01, 0x02}, DescriptorFault::Truncated, 0},
        MalformedCase{"EndWithoutCollection",
                      {0xA1, 0x01, 0xC0, 0xC0},
                      DescriptorFault::UnbalancedCollection,
                      3},
        MalformedCase{"CollectionLeftOpen",
                      {0xA1, 0x01, 0xA1, 0x00, 0xC0},
                      DescriptorFault::UnbalancedCollection,
                      5},
        MalformedCase{"PopWithoutPush", {0xA4, 0xB4, 0xB4}, DescriptorFault::UnbalancedPushPop, 2},
        MalformedCase{"PushedTooDeep", std::vector<uint8_t>(17, 0xA4),
                      DescriptorFault::UnbalancedPushPop, 16},
        MalformedCase{"ReportIdZero", {0x85, 0x00}, DescriptorFault::InvalidReportId, 0},
        MalformedCase{"ReportIdAboveByte", {0x86, 0x00, 0x01}, DescriptorFault::InvalidReportId, 0},
        // One bit more than the longest statable report.
        MalformedCase{
            "ReportTooLong",
            {0x75, 0x08, 0x96, 0xFE, 0xFF, 0x81, 0x02, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02},
            DescriptorFault::ReportTooLong,
            11},
        // Both factors at 2^32 - 1: the product must not wrap to a small size.
        MalformedCase{"HugeSizeTimesCount",
                      {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0xB1, 0x02},
                      DescriptorFault::ReportTooLong,
                      10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportDescriptor, RefusesEveryCutInsideTheCollection) {
    // A cut ends inside an item or inside the open collection; neither may
    // pass for a smaller, valid descriptor.
    for (const std::span<const uint8_t> recorded :
         {std::span<const uint8_t>(kBootMouse), std::span<const uint8_t>(kNumberedMouse),
          std::span<const uint8_t>(kVendorConfig), std::span<const uint8_t>(kBootKeyboard)}) {
        const size_t collection = static_cast<size_t>(
            std::find(recorded.begin(), recorded.end(), 0xA1) - recorded.begin());
        for (size_t size = collection + 1; size < recorded.size(); ++size) {
            const std::vector<uint8_t> cut(recorded.begin(), recorded.begin() + size);
            EXPECT_FALSE(ReportDescriptor::parse(cut)) << "cut at " << size;
        }
    }
}

}  // namespace
}  // namespace quoll::hid
