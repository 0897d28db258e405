/*
 * Tests check_written_image and check_written_bytes, which judge a write by reading the image back
 * through an ImageReader callback. FlakyDevice scripts that callback to fail or to zero one 7-byte
 * chunk per read. A real difference is reported at its lowest address despite lost chunks, failed
 * reads are passed over, and no check makes more than kReadBackAttempts reads. Without agreeing
 * reads the outcome is Unreadable.
 */
#include "image_write_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace quoll::test {
namespace {

using Image = std::array<uint8_t, kCheckedImageSize>;

// Neighbouring bytes differ, so a chunk read back as zeros shows up as a difference at most of its
// bytes.
Image pattern() {
    Image image{};
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13 + 5);
    return image;
}

// A device holding `memory` whose reads lose the 7-byte chunks listed for
// each read in turn (a lost data report reads as zeros); -1 = a failed read.
struct FlakyDevice {
    Image memory;
    // One entry per read: a chunk index to zero, -1 for a failed read, any other negative value
    // for a clean read.
    std::vector<int> lost_chunk_per_read;
    int reads = 0;

    ImageReader reader() {
        return [this](std::span<uint8_t, kCheckedImageSize> out) {
            // Reads past the end of the list are clean.
            const int lost = reads < static_cast<int>(lost_chunk_per_read.size())
                                 ? lost_chunk_per_read[reads]
                                 : -2;
            ++reads;
            if (lost == -1) return false;
            std::copy(memory.begin(), memory.end(), out.begin());
            // Chunk n covers bytes 7n to 7n+6; chunk 6 is 42 to 48 and holds address 45.
            if (lost >= 0) std::fill_n(out.begin() + 7 * lost, 7, uint8_t{0});
            return true;
        };
    }
};

struct CheckCase {
    const char* name;
    std::vector<size_t> changed;  // addresses where the device differs
    std::vector<int> lost_chunks;
    ImageWriteCheck::Outcome outcome;
    size_t first_difference;
};

class ImageWriteCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(ImageWriteCheckTest, JudgesTheWriteFromReadsThatMayLoseReports) {
    const CheckCase& c = GetParam();
    const Image written = pattern();
    FlakyDevice device{written, c.lost_chunks};
    // XOR with 0xFF changes every bit at each listed address.
    for (size_t address : c.changed) device.memory[address] ^= 0xFF;
    const ImageWriteCheck check = check_written_image(device.reader(), written);
    EXPECT_EQ(check.outcome, c.outcome);
    if (c.outcome == ImageWriteCheck::Outcome::Differs) {
        EXPECT_EQ(check.first_difference, c.first_difference);
    }
    EXPECT_LE(device.reads, kReadBackAttempts);
}

// LostWrites lists 742 first but expects 45, the lowest; NoReadAgrees has one successful read,
// which alone does not settle the check.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageWriteCheckTest,
    testing::Values(
        CheckCase{"Sound", {}, {}, ImageWriteCheck::Outcome::Same, 0},
        CheckCase{"LostWrites", {742, 45, 602}, {}, ImageWriteCheck::Outcome::Differs, 45},
        CheckCase{"ReadsLoseOtherChunks", {}, {3, 40, 200}, ImageWriteCheck::Outcome::Same, 0},
        CheckCase{"ReadsLoseTheChunkThatDiffers", {45}, {6, 7, 8}, ImageWriteCheck::Outcome::Differs,
                  45},
        CheckCase{"FailedReadsAreSkipped", {}, {-1, -1, -2}, ImageWriteCheck::Outcome::Same, 0},
        CheckCase{"NoReadAgrees", {}, {-1, -1, -1, 5}, ImageWriteCheck::Outcome::Unreadable, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageWriteCheck, RegionsAreComparedAloneAndTheFirstAddressWins) {
    const Image written = pattern();
    FlakyDevice device{written, {}};
    // Address 100 lies outside both regions, so it must not count.
    device.memory[100] ^= 1;  // outside the regions
    device.memory[530] ^= 1;
    device.memory[520] ^= 1;
    const std::array regions = {WrittenBytes{512, std::span(written).subspan(512, 16)},
                                WrittenBytes{528, std::span(written).subspan(528, 8)}};
    ImageWriteCheck check = check_written_bytes(device.reader(), regions);
    EXPECT_EQ(check.outcome, ImageWriteCheck::Outcome::Differs);
    EXPECT_EQ(check.first_difference, 520u);

    device.memory[520] ^= 1, device.memory[530] ^= 1;
    device.reads = 0;
    EXPECT_TRUE(check_written_bytes(device.reader(), regions).same());
    EXPECT_EQ(device.reads, 2);  // two reads that agree are enough
}

}  // namespace
}  // namespace quoll::test
