// The one reader for files whose content we do not control: regular files
// only, after their links, up to a size; everything else fails at once and
// says why.

#include "platform/bounded_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "hostile_files.h"
#include "test_support.h"

namespace platform {
namespace {

constexpr std::size_t kCap = 4096;

TEST(BoundedFile, AnythingButASmallRegularFileFailsWithItsReason) {
    test::TempFolder home;
    for (const test::HostileFile kind : test::kHostileFiles) {
        SCOPED_TRACE(test::NameOf(kind));
        const std::string path = home / "file";
        // Far over the cap: a whole read of it would show in time and memory.
        ASSERT_TRUE(test::MakeHostileFile(kind, path, 300u << 20));
        const bool oversized = kind == test::HostileFile::Oversized;

        bool tooLarge = !oversized;
        std::string why;
        EXPECT_FALSE(ReadSmallFile(path, kCap, &tooLarge, &why));
        EXPECT_EQ(tooLarge, oversized);
        EXPECT_EQ(why, oversized ? "larger than 4096 bytes" : kNotARegularFile);

        // A prefix is all that is ever read of the large one.
        const auto prefix = ReadFilePrefix(path, kCap);
        EXPECT_EQ(prefix.has_value(), oversized);
        if (prefix) {
            EXPECT_EQ(prefix->size(), kCap);
        }
    }
    std::string why;
    EXPECT_FALSE(ReadSmallFile(home / "missing", kCap, nullptr, &why));
    EXPECT_EQ(why, kCannotOpen);
}

TEST(BoundedFile, RegularFilesAndLinksToThemAreReadWhole) {
    test::TempFolder home;
    std::ofstream(home / "full") << std::string(kCap, 'x');
    std::ofstream(home / "empty");
    ASSERT_EQ(symlink((home / "full").c_str(), (home / "link").c_str()), 0);

    struct Case {
        const char* name;
        std::size_t size;
    };
    for (const Case c : {Case{"full", kCap}, Case{"empty", 0}, Case{"link", kCap}}) {
        bool tooLarge = true;
        const auto bytes = ReadSmallFile(home / c.name, kCap, &tooLarge);
        ASSERT_TRUE(bytes) << c.name;
        EXPECT_EQ(bytes->size(), c.size) << c.name;
        EXPECT_FALSE(tooLarge) << c.name;
    }
    // One byte under the file's size is too small a cap.
    bool tooLarge = false;
    EXPECT_FALSE(ReadSmallFile(home / "full", kCap - 1, &tooLarge));
    EXPECT_TRUE(tooLarge);
}

}  // namespace
}  // namespace platform
