/*
 * Checks the simulator's built-in configuration images byte by byte against the memory map: each
 * block's checksum, the identity fields, the default key table and patch header, the macro areas,
 * and how single settings are packed. It calls default_image, build_image and family_default_image
 * directly, and also runs the image generator tool through std::system to compare the files it
 * writes with the same images. blocks() and checksum_ok are this test's own reading of where each
 * checksummed block lies and how its checksum is formed, kept apart from the code under test.
 */
#include "default_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <numeric>
#include <set>
#include <string>

#include "bus_client.h"
#include "family_default_image.h"

namespace quoll::sim {
namespace {

// Checked here from the memory map itself rather than through the code that
// writes the checksums.
bool checksum_ok(const ConfigMemory& m, size_t first, size_t checksum_at) {
    // The checksum byte is the low byte of the sum of every byte in [first, checksum_at), XORed
    // with 0x5A. The sum is kept in an int so it does not wrap before the mask. When every byte
    // before it is zero, the checksum is 0x5A.
    const int sum = std::accumulate(m.begin() + first, m.begin() + checksum_at, 0);
    return m[checksum_at] == (static_cast<uint8_t>(sum & 0xFF) ^ 0x5A);
}

struct Block {
    size_t first, checksum;
};

// Each pair is a block's first byte and its checksum byte; {164, 191} sums bytes 164 to 190.
// Classic has one more block, 290 to 338, where Strip keeps its first fire-macro record.
std::vector<Block> blocks(Layout layout) {
    std::vector<Block> b = {{0, 163}, {164, 191}, {192, 240}, {241, 289}, {1016, 1023}};
    if (layout == Layout::Classic) b.push_back({290, 338});
    return b;
}

bool all_zero(const ConfigMemory& m, size_t first, size_t length) {
    return std::all_of(m.begin() + first, m.begin() + first + length,
                       [](uint8_t b) { return b == 0; });
}

// Parameterised over layout and variant; the instantiation below makes six cases.
class DefaultImages : public ::testing::TestWithParam<std::tuple<Layout, int>> {};

TEST_P(DefaultImages, AreValidImagesOfTheirLayout) {
    const auto [layout, variant] = GetParam();
    const auto m = default_image(layout, variant);
    for (const auto& b : blocks(layout))
        EXPECT_TRUE(checksum_ok(m, b.first, b.checksum)) << "block ending at " << b.checksum;

    // Ids are stored high byte first, so 0x12, 0x34 reads back as 0x1234.
    EXPECT_EQ(m[0] << 8 | m[1], kDefaultVendorId);
    EXPECT_EQ(m[2] << 8 | m[3], kDefaultProductId);
    // The product name starts at byte 111 and is read as a zero-terminated string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[111])), kDefaultProductName);
    // Byte 43 holds the level count less one (five levels are stored as 4, below), so 6 is the
    // largest allowed. Byte 166 is the current level and must be below the count.
    EXPECT_LE(m[43], 6) << "the page shows at most seven levels";
    EXPECT_LT(m[166], m[43] + 1) << "current level beyond the count";
    // The low nibble of byte 164 is the profile, with profile 1 stored as 0.
    EXPECT_EQ(m[164] & 0x0F, 0) << "starts in profile 1";

    // Key table 1: left, right and middle on the first three buttons.
    const uint8_t buttons[] = {0x01, 0x01, 0x00, 0x00, 0x01, 0x02,
                               0x00, 0x00, 0x01, 0x04, 0x00, 0x00};
    // Three 4-byte entries from byte 192, the start of key table 1.
    EXPECT_TRUE(std::equal(std::begin(buttons), std::end(buttons), m.begin() + 192));

    // Empty patch: header 04 00 0000 00 1A and the checksum of no code.
    const uint8_t header[] = {0x04, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x5A};
    // The patch header sits at 1008; its last byte 0x5A is the checksum rule above applied to an
    // empty sum.
    EXPECT_TRUE(std::equal(std::begin(header), std::end(header), m.begin() + 1008));

    // The two layouts place the macro area and the first fire-macro record differently: Classic
    // has 512 bytes from 496 with the record at 1808, Strip has 424 bytes from 470 with the record
    // at 290.
    if (layout == Layout::Classic) {
        EXPECT_TRUE(all_zero(m, 496, 512)) << "macro area";
        EXPECT_GE(m[165], 0x81) << "classic effects count from 0x81";
        EXPECT_EQ(m[1808], 0xFD) << "first fire-macro record starts with its gun count";
    } else {
        EXPECT_TRUE(all_zero(m, 470, 424)) << "macro area";
        EXPECT_EQ(m[290], 0xFD) << "first fire-macro record starts with its gun count";
        EXPECT_FALSE(all_zero(m, 896, 96)) << "strip effects";
        for (size_t k = 0; k < 8; ++k) EXPECT_LT(m[1000 + k], 32) << "LED mode slot " << k;
    }
}

// Combine takes the cross product: Classic and Strip, each with variants 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(AllVariants, DefaultImages,
                         ::testing::Combine(::testing::Values(Layout::Classic, Layout::Strip),
                                            ::testing::Values(1, 2, 3)));

TEST(DefaultImage, VariantsDiffer) {
    for (Layout layout : {Layout::Classic, Layout::Strip}) {
        // A set keeps one copy of equal images, so three entries means three distinct images.
        std::set<ConfigMemory> images;
        for (int v = 1; v <= kDefaultImageVariants; ++v) images.insert(default_image(layout, v));
        EXPECT_EQ(images.size(), 3u);
    }
}

// The fields whose packing is easy to get wrong.
TEST(DefaultImage, PacksFieldsAsTheControllerReadsThem) {
    // Starts from a real default, then changes each field whose packing is checked below.
    DefaultImageSettings s = default_image_settings(Layout::Classic, 1);
    s.vendor_id = 0x1234;
    s.report_rate_code = 2;
    s.sensor_angle_degrees = 90;
    s.cpi_count = 5;
    s.cpi_steps = {1, 2, 3, 4, 5, 6, 7, 8};
    s.level_colours[1] = {10, 20, 30};
    s.colour_triples[9] = {40, 50, 60};
    s.key_mode = 2;
    s.profile_companion = 0xF;
    s.led_effect = 3;
    s.leds_off = true;
    s.fire_keys[1] = {5, 300};
    s.fire_macros[9].x_adjustment = -2;
    s.lighting_speed = 6;
    s.lighting_all = false;
    auto m = build_image(s, Layout::Classic);

    EXPECT_EQ(m[0], 0x12);
    EXPECT_EQ(m[1], 0x34);
    // Rate code 2 lands in bits 4 and 5 of byte 4 (2 << 4 = 0x20), and codes 1 to 3 also set the
    // 0x08 flag in byte 8.
    EXPECT_EQ(m[4] & 0x30, 0x20);
    EXPECT_EQ(m[8] & 0x08, 0x08);
    EXPECT_EQ(m[6] & 0xC0, 0x80);
    // A count of 5 is stored as 4. The eight steps pack two to a byte with the earlier step in the
    // low nibble, so steps 1 and 2 give 0x21.
    EXPECT_EQ(m[43], 4);
    EXPECT_EQ((std::vector<uint8_t>{m[44], m[45], m[46], m[47]}),
              (std::vector<uint8_t>{0x21, 0x43, 0x65, 0x87}));
    EXPECT_EQ((std::vector<uint8_t>{m[90], m[91], m[92]}), (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ((std::vector<uint8_t>{m[84], m[85], m[86]}), (std::vector<uint8_t>{40, 50, 60}));
    // The high nibble of byte 164 carries the profile companion 0xF.
    EXPECT_EQ(m[164], 0xF2);
    // Classic effects count from 0x81, so effect 3 is 0x81 + 3 = 0x84.
    EXPECT_EQ(m[165], 0x84);
    EXPECT_EQ(m[167] & 0x80, 0x80);
    // Fire key 1 stores its count 5, then its time 300 (0x012C), high byte first.
    EXPECT_EQ((std::vector<uint8_t>{m[489], m[490], m[491]}),
              (std::vector<uint8_t>{0x05, 0x01, 0x2C}));
    // An x adjustment of -2 is stored as the two's complement byte 0xFE.
    EXPECT_EQ(m[180], 0xFE);
    // Lighting speed is stored as 7 minus the speed, so 6 becomes 1.
    EXPECT_EQ(m[1016], 7 - 6);
    EXPECT_EQ(m[1017] & 0x80, 0);

    // Rebuilt with rate code 0 to show that both the rate bits and the flag clear.
    s.report_rate_code = 0;
    m = build_image(s, Layout::Classic);
    EXPECT_EQ(m[4] & 0x30, 0);
    EXPECT_EQ(m[8] & 0x08, 0) << "the high-rate flag goes with codes 1-3 only";
}

TEST(QuollImageGen, WritesTheDefaultImage) {
    testing::TempDir dir;
    const auto out = dir.path() / "cfg2.bin";
    const std::string tool = QUOLL_IMAGE_GEN_PATH;
    // std::system returns 0 only when the tool exits with status 0; every argument string begins
    // with a space because it is appended to the tool path.
    ASSERT_EQ(std::system((tool + " --layout strip --variant 2 " + out.string()).c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    // The file is read as char, which may be signed, so each byte is cast to uint8_t before it is
    // compared.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto expected = default_image(Layout::Strip, 2);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));

    // An unknown layout, variant 4 and a missing output path must each make the tool fail; their
    // error output is thrown away.
    for (const char* bad :
         {" --layout round x.bin", " --layout strip --variant 4 x.bin", " --layout strip"})
        EXPECT_NE(std::system((tool + bad + " 2>/dev/null").c_str()), 0) << bad;
}

// The Tarsel and Vimbra files: sound images of their one layout, their own
// product string, and for Vimbra the extension block read back as written.
TEST(FamilyImages, AreSoundImagesOfTheFamily) {
    for (int variant = 1; variant <= kDefaultImageVariants; ++variant) {
        const auto tarsel = family_default_image(SimFamily::Tarsel, Layout::Strip, variant);
        // Tarsel images are checked against the six Classic blocks, Vimbra images against the five
        // Strip blocks plus the extension block from 896 with its checksum at 919.
        for (const Block& b : blocks(Layout::Classic))
            EXPECT_TRUE(checksum_ok(tarsel, b.first, b.checksum)) << variant << " " << b.first;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tarsel[111])), "Tarsel Mouse");

        const auto vimbra = family_default_image(SimFamily::Vimbra, Layout::Classic, variant);
        for (const Block& b : blocks(Layout::Strip))
            EXPECT_TRUE(checksum_ok(vimbra, b.first, b.checksum)) << variant << " " << b.first;
        EXPECT_TRUE(checksum_ok(vimbra, 896, 919)) << variant;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&vimbra[111])), "Vimbra Mouse");
        const auto expected = vimbra_extension_defaults(variant);
        // The extension is decoded back from the image and must match the variant's defaults field
        // by field.
        const auto extension = read_vimbra_extension(vimbra);
        EXPECT_EQ(extension.combo_keys, expected.combo_keys);
        EXPECT_EQ(extension.random_time, expected.random_time);
        EXPECT_EQ(extension.colour_cycle_speed, expected.colour_cycle_speed);
        // No strip: nothing of a strip table or its lighting slots behind the block.
        EXPECT_TRUE(all_zero(vimbra, 920, 1008 - 920)) << variant;
        // Byte 1016 follows the 7-minus-speed rule, using the Strip default speed for the same
        // variant.
        EXPECT_EQ(vimbra[1016], 7 - default_image_settings(Layout::Strip, variant).lighting_speed);
    }
}

TEST(QuollImageGen, WritesTheFamilyFiles) {
    testing::TempDir dir;
    const auto out = dir.path() / "vimbra3.bin";
    const std::string tool = QUOLL_IMAGE_GEN_PATH;
    ASSERT_EQ(std::system((tool + " --family vimbra --variant 3 " + out.string()).c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto expected = family_default_image(SimFamily::Vimbra, Layout::Strip, 3);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    // A --family given together with --layout, and an unknown family name, must both make the tool
    // fail.
    for (const char* bad : {" --family tarsel --layout strip x.bin", " --family plenn x.bin"})
        EXPECT_NE(std::system((tool + bad + " 2>/dev/null").c_str()), 0) << bad;
}

}  // namespace
}  // namespace quoll::sim
