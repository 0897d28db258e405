/*
 * Tests first_bad_block, which names the first checksummed block that fails, where the boolean
 * adds key table 3; read_image_file, which accepts only files of exactly 2048 bytes; and
 * platform::WriteFileAtomically, which replaces a file whole, follows symlinks, keeps the replaced
 * file's mode and refuses targets that are not regular files.
 */
#include "config_image_file.h"
#include "image/block_checksum.h"
#include "platform/atomic_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/virtual_quoll.h"
#include "test_support.h"

namespace quollctl {
namespace {

using test::read_file;
using test::write_file;

// An image whose five checksummed blocks are all sealed.
ConfigImage sealed_image() {
    ConfigImage image{};
    for (size_t i = 0; i < image.size(); ++i) {
        // Fills byte i with i * 7, truncated to 8 bits, so the blocks hold varied data before
        // sealing.
        image[i] = static_cast<uint8_t>(i * 7);
    }
    // Address and size pairs that join end to end: settings 0 to 163, state 164 to 191, then three
    // 49-byte key tables at 192, 241 and 290, ending at 338.
    const std::pair<size_t, size_t> blocks[] = {
        {0, 164}, {164, 28}, {192, 49}, {241, 49}, {290, 49}};
    for (const auto& [address, size] : blocks) {
        quoll::seal_block(std::span(image).subspan(address, size));
    }
    return image;
}

TEST(ConfigImageFile, NamesTheFirstBlockWhoseChecksumFails) {
    EXPECT_FALSE(first_bad_block(sealed_image(), true));

    // 163, 191 and 289 are the last bytes of their blocks, checking that block edges are placed
    // exactly.
    const std::pair<size_t, const char*> cases[] = {
        {5, "settings block"}, {163, "settings block"}, {170, "state block"},
        {191, "state block"},  {200, "key table 1"},    {289, "key table 2"},
    };
    for (const auto& [address, name] : cases) {
        ConfigImage image = sealed_image();
        image[address] ^= 0x01;
        const auto bad = first_bad_block(image, true);
        ASSERT_TRUE(bad) << address;
        EXPECT_STREQ(bad->name, name) << address;
        // None of these addresses lies in key table 3, so the result is the same with the flag
        // false.
        EXPECT_EQ(first_bad_block(image, false)->name, bad->name) << address;
    }

    // Key table 3 exists only on the classic layout; elsewhere those bytes
    // are fire-macro records without a checksum.
    ConfigImage image = sealed_image();
    // Byte 300 lies in key table 3 (290 to 338).
    image[300] ^= 0x01;
    ASSERT_TRUE(first_bad_block(image, true));
    EXPECT_STREQ(first_bad_block(image, true)->name, "key table 3");
    EXPECT_FALSE(first_bad_block(image, false));
    // Bytes outside the blocks are not checked at all.
    image = sealed_image();
    // Byte 2000 lies past the last block, which ends at 338.
    image[2000] ^= 0xFF;
    EXPECT_FALSE(first_bad_block(image, true));
}

TEST(ConfigImageFile, ReadsOnlyFilesOfExactlyOneImage) {
    const platform::test::TempFolder folder;
    const std::string& dir = folder.path();
    // Each case gives a file size, whether it is accepted, and a substring the error must contain.
    const struct {
        size_t size;
        bool accepted;
        const char* message;
    } cases[] = {
        {2048, true, ""},
        {2047, false, "2047 bytes instead of 2048"},
        {2049, false, "longer than 2048"},
        {0, false, "0 bytes instead of 2048"},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/image.bin";
        std::vector<uint8_t> bytes(c.size, 0xA5);
        write_file(path, bytes);
        std::string error;
        const auto image = read_image_file(path, error);
        EXPECT_EQ(image.has_value(), c.accepted) << c.size;
        // The accepted case expects "", which find locates in any string, so any error text
        // passes.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        if (image) {
            EXPECT_EQ((*image)[2047], 0xA5);
        }
    }
    std::string error;
    EXPECT_FALSE(read_image_file(dir + "/missing.bin", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(ConfigImageFile, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    const platform::test::TempFolder folder;
    const std::string& dir = folder.path();
    const std::string path = dir + "/profile.bin";
    // An existing 10-byte file that the write must replace entirely.
    write_file(path, std::vector<uint8_t>(10, 1));

    const ConfigImage image = sealed_image();
    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically(path, image, error)) << error;
    EXPECT_EQ(read_file(path), std::vector<uint8_t>(image.begin(), image.end()));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // A target whose folder does not exist fails without creating anything.
    EXPECT_FALSE(platform::WriteFileAtomically(dir + "/no/such/profile.bin", image, error));
    EXPECT_FALSE(error.empty());
    // The failed write leaves the folder holding only profile.bin.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// A save writes through a symlink (the link stays), keeps the mode of the
// file it replaces, and refuses targets that are not regular files (as root,
// replacing a device node would be a disaster).
TEST(ConfigImageFile, AtomicWriteFollowsLinksKeepsModesAndRefusesOtherFiles) {
    const platform::test::TempFolder folder;
    const std::string& dir = folder.path();
    const ConfigImage image = sealed_image();
    const std::vector<uint8_t> bytes(image.begin(), image.end());
    std::string error;

    // Mode 0600 differs from a usual new-file mode, so the test shows that the replacement kept
    // it.
    write_file(dir + "/private.bin", {1, 2, 3});
    ::chmod((dir + "/private.bin").c_str(), 0600);
    std::filesystem::create_directory(dir + "/profiles");
    // A relative link target is resolved from the link's own folder, so "../private.bin" reaches
    // dir/private.bin.
    std::filesystem::create_symlink("../private.bin", dir + "/profiles/link.bin");
    ASSERT_TRUE(platform::WriteFileAtomically(dir + "/profiles/link.bin", image, error)) << error;
    // The link itself must stay a link and not be replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/profiles/link.bin"));
    EXPECT_EQ(read_file(dir + "/private.bin"), bytes);
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/private.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A link to a file not there yet creates that file.
    std::filesystem::create_symlink("new.bin", dir + "/dangling.bin");
    // The dangling link's target new.bin, relative to dir, is created.
    ASSERT_TRUE(platform::WriteFileAtomically(dir + "/dangling.bin", image, error)) << error;
    EXPECT_EQ(read_file(dir + "/new.bin"), bytes);

    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("profiles", dir + "/folder-link");
    // A FIFO, a folder and a link to a folder are each refused with "not a regular file".
    for (const std::string& target : {dir + "/pipe", dir + "/profiles", dir + "/folder-link"}) {
        error.clear();
        EXPECT_FALSE(platform::WriteFileAtomically(target, image, error)) << target;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    // The refused FIFO is left in place and is still a FIFO.
    EXPECT_EQ(std::filesystem::status(dir + "/pipe").type(), std::filesystem::file_type::fifo);
}

}  // namespace
}  // namespace quollctl
