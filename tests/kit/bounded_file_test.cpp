// The skin's files are read within bounds: what stands in a file's place in
// the skin (a pipe, a folder, a huge file, a link to an endless device) makes
// a missing image or a reported error at once, never a hang or a full memory.

#include <gtest/gtest.h>

#include <QImage>

#include "hostile_files.h"
#include "kit/core/bounded_file.h"
#include "kit_test_support.h"
#include "test_support.h"

namespace kit {
namespace {

TEST(SkinFiles, AHostileImageIsAMissingImage) {
    test::EnsureApp();
    const platform::test::TempFolder skin;
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(skin / "fine.png")));
    CPaintManagerUI pm;
    pm.SetResourceRoot(skin.path());
    EXPECT_TRUE(pm.HasImage("fine.png"));
    EXPECT_EQ(ReadBoundedImage(skin / "fine.png").size(), QSize(4, 3));

    for (const platform::test::HostileFile kind : platform::test::kHostileFiles) {
        SCOPED_TRACE(platform::test::NameOf(kind));
        ASSERT_TRUE(platform::test::MakeHostileFile(kind, skin / "hostile.png", kMaxSkinImageBytes + 1));
        pm.RemoveAllImages();
        EXPECT_FALSE(pm.HasImage("hostile.png"));
        EXPECT_TRUE(ReadBoundedImage(skin / "hostile.png").isNull());

        std::string why;
        EXPECT_FALSE(ReadBoundedFile(skin / "hostile.png", why));
        EXPECT_EQ(why, kind == platform::test::HostileFile::Oversized ? "larger than 4194304 bytes"
                                                                      : "not a regular file");
    }
}

}  // namespace
}  // namespace kit
